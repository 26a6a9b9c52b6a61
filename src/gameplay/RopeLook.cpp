#include "gameplay/RopeLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tiedown {
namespace {

// Loops' height as a share of the gap from pin to lock end, and its bounds in metres.
constexpr float kLoopShare = 0.6f;
constexpr float kLoopLeast = 0.3f;
constexpr float kLoopMost = 0.45f;
// Width over height: a loop hangs longer than it is wide.
constexpr float kLoopAspect = 0.62f;
// Each loop lies this far beside and in front of the one before, so they read as separate.
constexpr float kLoopFan = 0.035f;
constexpr float kLoopStack = 0.045f;
// Rounds of pulling the bends of a taut rope towards their neighbours.
constexpr int kTautPasses = 8;

std::array<float, 3> Axes(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

bool RopeLook::SegmentMeetsBox(Vec3 a, Vec3 b, const Box& box, float clearance) {
  // In the box's own frame it is axis-aligned; the clearance is scaled with it.
  const auto from = Axes(box.pose.Unapply(a) - box.offset);
  const auto to = Axes(box.pose.Unapply(b) - box.offset);
  const auto size = Axes(box.size);
  const auto scale = Axes(box.pose.scale);
  float enter = 0, leave = 1;
  for (std::size_t i = 0; i < 3; ++i) {
    const float half = size[i] * 0.5f + (scale[i] != 0 ? clearance / std::abs(scale[i]) : 0);
    const float d = to[i] - from[i];
    if (std::abs(d) < 1e-9f) {
      if (std::abs(from[i]) > half) return false;
      continue;
    }
    float t0 = (-half - from[i]) / d, t1 = (half - from[i]) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

void RopeLook::Taut(std::span<const Vec3> route, std::span<const Box> boxes, float clearance,
                    std::vector<Vec3>& between) {
  between.clear();
  if (route.size() < 3) return;
  auto blocked = [&](Vec3 a, Vec3 b) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& box) { return SegmentMeetsBox(a, b, box, clearance); });
  };
  const std::size_t last = route.size() - 1;
  std::size_t at = 0;
  while (at < last) {
    // The next joint is always reachable: the simulation keeps each segment out of the cargo.
    std::size_t next = last;
    while (next > at + 1 && blocked(route[at], route[next])) --next;
    if (next < last) between.push_back(route[next]);
    at = next;
  }
  // The joints it bends at are where the slack chain happened to touch, often low on a face;
  // a taut rope pulls each bend towards the line between its neighbours until the cargo stops
  // it, and then along the cargo to an edge.
  const Vec3 pin = route.front(), lock = route.back();
  bool settled = false;
  for (int pass = 0; pass < kTautPasses && !between.empty() && !settled; ++pass) {
    settled = true;
    for (std::size_t i = 0; i < between.size(); ++i) {
      const Vec3 before = i == 0 ? pin : between[i - 1];
      const Vec3 after = i + 1 == between.size() ? lock : between[i + 1];
      const Vec3 line = after - before;
      const float t = std::clamp(Vec3::Dot(between[i] - before, line) / std::max(Vec3::Dot(line, line), 1e-12f), 0.0f, 1.0f);
      const Vec3 pull = before + line * t - between[i];
      // Along either neighbouring piece never lengthens the line (a side of a triangle is no
      // longer than the other two): that is how a bend resting on a top slides out to its edge.
      const Vec3 slides[] = {pull,
                             (before - between[i]) * 0.25f, (after - between[i]) * 0.25f,
                             {0, pull.y, pull.z}, {pull.x, 0, pull.z}, {pull.x, pull.y, 0},
                             {pull.x, 0, 0}, {0, pull.y, 0}, {0, 0, pull.z}};
      bool moved = false;
      for (const Vec3& slide : slides) {
        if (slide.Length() < 1e-4f) continue;
        for (float share = 1; share > 0.2f && !moved; share *= 0.5f) {
          const Vec3 to = between[i] + slide * share;
          if (blocked(before, to) || blocked(to, after)) continue;
          between[i] = to;
          moved = true;
        }
        if (moved) break;
      }
      settled = settled && !moved;
    }
    // A bend its neighbours can see past is no bend.
    for (std::size_t i = 0; i < between.size();) {
      const Vec3 before = i == 0 ? pin : between[i - 1];
      const Vec3 after = i + 1 == between.size() ? lock : between[i + 1];
      if (blocked(before, after)) {
        ++i;
      } else {
        between.erase(between.begin() + static_cast<std::ptrdiff_t>(i));
        settled = false;
      }
    }
  }
}

void RopeLook::Coil(Vec3 pin, Vec3 lock, float ropeLength, std::vector<Vec3>& between) {
  between.clear();
  const Vec3 gap = lock - pin;
  const float height = std::clamp(gap.Length() * kLoopShare, kLoopLeast, kLoopMost);
  const float width = height * kLoopAspect;
  // Loops hang to the lock end's side of the pin, so on a pin beside the bed they hang clear
  // of it rather than into the side board.
  const float out = gap.x < 0 ? -1.0f : 1.0f;
  const float perimeter = std::numbers::pi_v<float> * (width + height) * 0.5f;
  const int loops = std::clamp(static_cast<int>(std::lround((ropeLength - gap.Length()) / perimeter)), kFewestLoops,
                               kMostLoops);
  const Vec3 top = pin + Vec3{out * width * 0.5f, -0.02f, 0};
  const int points = loops * kPointsPerLoop + kPointsPerLoop / 2;
  for (int k = 0; k <= points; ++k) {
    const float turn = static_cast<float>(k) / kPointsPerLoop;
    const float angle = 2 * std::numbers::pi_v<float> * turn;
    // Away from the pin first, round, and up again at the top; then on past the last full
    // loop to its bottom, where the lock end hangs from.
    const Vec3 offset{out * (width * 0.5f * std::sin(angle) + kLoopFan * turn),
                      -height * 0.5f * (1 - std::cos(angle)), -kLoopStack * turn};
    between.push_back(top + offset);
  }
}

}  // namespace tiedown
