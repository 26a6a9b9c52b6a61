#include "platform/render/RopeTube.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tiedown {
namespace {

// A uniform Catmull-Rom piece between p1 and p2, at t in [0, 1].
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

// Any unit vector at right angles to the unit vector `t`.
Vec3 Perpendicular(Vec3 t) {
  const Vec3 helper = std::abs(t.y) < 0.9f ? Vec3::Up() : Vec3::Right();
  const Vec3 n = Vec3::Cross(helper, t);
  return n / n.Length();
}

}  // namespace

void RopeTubeBuilder::SampleSmooth() {
  const std::span<const Vec3> joints = points_;
  const std::size_t last = joints.size() - 1;
  // Past each end the curve carries on straight, so it leaves the pin and the lock end along
  // the rope's first and last segments.
  auto joint = [&](std::ptrdiff_t i) -> Vec3 {
    if (i < 0) return joints[0] * 2 - joints[1];
    if (static_cast<std::size_t>(i) > last) return joints[last] * 2 - joints[last - 1];
    return joints[static_cast<std::size_t>(i)];
  };
  const std::size_t samples = last * kRopeTubeSubdivisions + 1;
  for (std::size_t k = 0; k < samples; ++k) {
    const auto segment = static_cast<std::ptrdiff_t>(std::min(k / kRopeTubeSubdivisions, last - 1));
    const float t = static_cast<float>(k - static_cast<std::size_t>(segment) * kRopeTubeSubdivisions) /
                    kRopeTubeSubdivisions;
    samples_.push_back(CatmullRom(joint(segment - 1), joint(segment), joint(segment + 1), joint(segment + 2), t));
  }
}

void RopeTubeBuilder::SampleStraight(float radius) {
  const std::size_t last = points_.size() - 1;
  samples_.push_back(points_[0]);
  for (std::size_t i = 1; i < last; ++i) {
    const Vec3 in = points_[i] - points_[i - 1], out = points_[i + 1] - points_[i];
    const float inLength = in.Length(), outLength = out.Length();
    // A ring at a sharp corner would stand at the mean of both directions and pinch the tube;
    // two rings a little before and after it keep it round, cutting the corner by less than
    // the radius.
    const float cut = std::min({radius, inLength * 0.3f, outLength * 0.3f});
    if (Vec3::Dot(in, out) > 0.999f * inLength * outLength || cut <= kSameJoint) {
      samples_.push_back(points_[i]);
      continue;
    }
    samples_.push_back(points_[i] - in * (cut / inLength));
    samples_.push_back(points_[i] + out * (cut / outLength));
  }
  samples_.push_back(points_[last]);
}

void RopeTubeBuilder::Append(std::span<const Vec3> input, float radius, MeshData& out, RopeCurve curve) {
  points_.clear();
  for (const Vec3& p : input)
    if (points_.empty() || Vec3::Distance(p, points_.back()) > kSameJoint) points_.push_back(p);
  if (points_.size() < 2) return;
  samples_.clear();
  if (curve == RopeCurve::Straight) SampleStraight(radius);
  else SampleSmooth();
  const std::size_t samples = samples_.size();

  const auto first = static_cast<std::uint32_t>(out.vertices.size());
  Vec3 tangent{0, 0, 1}, normal{};
  bool haveFrame = false;
  for (std::size_t k = 0; k < samples; ++k) {
    const Vec3 current = samples_[k];
    const Vec3 along = samples_[k + 1 < samples ? k + 1 : k] - samples_[k > 0 ? k - 1 : k];
    // Joints that sit on each other keep the last direction rather than a made-up one.
    if (along.Length() > 1e-6f) tangent = along / along.Length();
    // Parallel transport: each ring turns as little as it can from the one before, so the
    // tube never twists about its own axis.
    if (!haveFrame) {
      normal = Perpendicular(tangent);
      haveFrame = true;
    } else {
      const Vec3 projected = normal - tangent * Vec3::Dot(normal, tangent);
      normal = projected.Length() > 1e-4f ? projected / projected.Length() : Perpendicular(tangent);
    }
    const Vec3 binormal = Vec3::Cross(tangent, normal);
    for (int s = 0; s < kRopeTubeSides; ++s) {
      const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / kRopeTubeSides;
      const Vec3 radial = normal * std::cos(a) + binormal * std::sin(a);
      out.vertices.push_back({current + radial * radius, radial});
    }
  }
  // Round from the normal towards the binormal first, then along the tangent: with
  // binormal = Cross(tangent, normal) that winds each quad to face outwards.
  for (std::uint32_t k = 0; k + 1 < samples; ++k) {
    const std::uint32_t ring = first + k * kRopeTubeSides;
    for (std::uint32_t s = 0; s < kRopeTubeSides; ++s) {
      const std::uint32_t a = ring + s, b = ring + (s + 1) % kRopeTubeSides;
      const std::uint32_t c = b + kRopeTubeSides, d = a + kRopeTubeSides;
      out.indices.insert(out.indices.end(), {a, b, c, a, c, d});
    }
  }
}

}  // namespace tiedown
