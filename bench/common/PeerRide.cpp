/*
 * Simulates ten seconds of boxes and ropes on a driven kinematic bed, and sets its speed beside
 * that of a Godot process playing the peer's ride. Ride builds a fresh Scene6, moves the bed along
 * BedZ one fixed step at a time, then measures what shifted. SideBySide alternates such rides with
 * child processes whose printed figures it parses, and prints medians per rope count. The order in
 * which Scene6 creates boxes and ropes carries meaning into Ride.
 */
#include "PeerRide.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SimulatedScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Rope.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"

namespace tiedown::bench {
namespace {

constexpr float kStep = 0.02f;
// The brake figures are repeated as text in PeerRideOnce's command; change both together or the
// two rides differ.
constexpr float kTopSpeed = 8, kRamp = 3, kBrakeStart = 8.5f, kBrake = 0.9f;
constexpr float kBedY = 0.85f;  // the bed's centre; its top is at 1.0
constexpr float kRopeRadius = 0.05f;

// Where the curve puts the bed at time t: the exact integral of its speed.
float BedZ(float t) {
  // The three pieces meet: 12 m at 3 s, 56 m at 8.5 s, 59.6 m once stopped at 9.4 s.
  if (t <= kRamp) return 0.5f * kTopSpeed / kRamp * t * t;
  float z = 0.5f * kTopSpeed * kRamp;
  if (t <= kBrakeStart) return z + kTopSpeed * (t - kRamp);
  z += kTopSpeed * (kBrakeStart - kRamp);
  // Clamped so that the bed stands after braking; unclamped, the parabola would carry it
  // backwards.
  const float u = std::min(t - kBrakeStart, kBrake);
  return z + kTopSpeed * u - 0.5f * kTopSpeed / kBrake * u * u;
}

// The peer's rope lines: alternating rows, a row's second and third rope 0.22 to either side.
float RopeX(int k) {
  constexpr float kOffsets[] = {0, -0.22f, 0.22f, -0.33f, 0.33f};
  const float row = k % 2 == 0 ? -0.6f : 0.6f;
  // Rope k sits k / 2 places into its row, and places past the fifth share the last offset.
  const float offset = kOffsets[std::min(k / 2, 4)];
  // Mirrored between the rows: ropes 0, 2, 4 lie at x -0.6, -0.82, -0.38 and ropes 1, 3, 5 at 0.6,
  // 0.82, 0.38.
  return row + (row < 0 ? offset : -offset);
}

struct Scene6 : SimulatedScene {
  RigidBody* bed = nullptr;
  std::vector<Transform*> boxes;
  std::vector<Rope*> ropes;

  BoxCollider& Box(const char* name, Vec3 at, Vec3 size, float friction, Transform* parent = nullptr) {
    SceneObject& object = scene->CreateObject(name, parent);
    object.GetTransform().SetPosition(at);
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.size = size;
    box.friction = friction;
    return box;
  }

  explicit Scene6(int count) {
    Box("Ground", {0, -0.5f, 40}, {80, 1, 160}, 1);
    // The zone's top is at 0.6, just under the bed's underside at 0.7, so the bed itself stays
    // clear of it.
    Box("Zone", {0, -0.2f, 40}, {80, 1.6f, 160}, 1).trigger = true;
    BoxCollider& bedBox = Box("Bed", {0, kBedY, 0}, {2.4f, 0.3f, 6}, 1);
    bed = &bedBox.GetSceneObject().AddComponent<RigidBody>();
    bed->kinematic = true;
    // x is the outer loop, so boxes 0 to 2 form the row at -0.6 and 3 to 5 the one at 0.6; Ride
    // tells the rows apart by this index.
    for (const float x : {-0.6f, 0.6f})
      for (const float z : {-2.0f, 0.0f, 2.0f}) {
        BoxCollider& box = Box("Box", {x, 1.4f, z}, {0.8f, 0.8f, 0.8f}, 0.6f);
        box.GetSceneObject().AddComponent<RigidBody>().mass = 10;
        boxes.push_back(&box.GetTransform());
      }
    Transform& bedAt = bedBox.GetTransform();
    for (int k = 0; k < count; ++k) {
      // One radius above the bed's top, at 1.05, so that the rope's underside just touches it.
      const float x = RopeX(k), y = kBedY + 0.15f + kRopeRadius;
      Transform& pin = scene->CreateObject("Pin", &bedAt).GetTransform();
      pin.SetPosition({x, y, -2.95f});
      Transform& lock = scene->CreateObject("Lock", &bedAt).GetTransform();
      lock.SetPosition({x, y, 2.95f});
      Rope& rope = scene->CreateObject("Rope").AddComponent<Rope>();
      rope.pin = RefTo(pin);
      rope.lockEnd = RefTo(lock);
      rope.segmentCount = 15;
      // Longer than the 5.9 m between pin and lock, which leaves slack to go over the boxes.
      rope.length = 6.8f;
      rope.radius = kRopeRadius;
      ropes.push_back(&rope);
    }
    scene->Start();
    for (int k = 0; k < count; ++k) ropes[static_cast<std::size_t>(k)]->LayTaut(ropes[static_cast<std::size_t>(k)]->lockEnd->Position(), 0.95f);
    // The peer's timing starts from its built scene: so does ours, ropes laid.
    physics.Build();
  }
};

// Runs a shell command and returns what it printed, or nothing when it cannot start or exits with
// a non-zero status, even if it had printed something.
std::optional<std::string> Output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

struct PeerResult {
  double xRealTime = 0;
  int fallen = 0;
};

// One peer ride: its in-process loop, from its built scene to the ride's end, as ours.
std::optional<PeerResult> PeerRideOnce(const std::filesystem::path& project, int ropes) {
  const std::string command = "PEER_API=server PEER_ROPES=" + std::to_string(ropes) +
                              " PEER_BRAKE=0.9 PEER_BRAKE_START=8.5 godot3-server --fixed-fps 200 "
                              "--disable-render-loop --path '" + project.string() + "' 2>/dev/null";
  const auto out = Output(command);
  if (!out) return std::nullopt;
  const auto loop = out->find("loop_ms="), fallen = out->find(" fallen=");
  if (loop == std::string::npos || fallen == std::string::npos) return std::nullopt;
  // Both labels, " fallen=" with its leading space, are 8 characters long, hence the + 8. A
  // loop_ms of 500 gives 10 / 0.5 = 20 x real time.
  const double ms = std::stod(out->substr(loop + 8));
  return PeerResult{ms > 0 ? PeerRide::kRideSeconds / (ms / 1000) : 0, std::stoi(out->substr(fallen + 8))};
}

// Sorts its own copy. An even count gives the upper of the two middle values, so 1, 2, 3, 4 gives
// 3; an empty list gives 0.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

PeerRide::Result PeerRide::Ride(int ropes) {
  Scene6 s(ropes);
  Result result;
  std::vector<float> startZ;
  for (const Transform* box : s.boxes) startZ.push_back(box->Position().z);
  // Adding 0.5 rounds to the nearest whole step, 500 here, instead of letting float error cut one
  // off.
  const int steps = static_cast<int>(kRideSeconds / kStep + 0.5);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= steps; ++i) {
    // The target is where the bed must be at the end of this step, so it is set before Step and i
    // starts at 1.
    s.bed->MovePosition({0, kBedY, BedZ(static_cast<float>(i) * kStep)});
    s.physics.Step(kStep);
    if (i % 5 != 0) continue;
    // Rope k was pushed k-th in Scene6, so RopeX(k) is the line it was laid on.
    for (std::size_t k = 0; k < s.ropes.size(); ++k)
      for (const Vec3& joint : s.ropes[k]->Joints())
        result.ropeDrift = std::max(result.ropeDrift, static_cast<double>(std::fabs(joint.x - RopeX(static_cast<int>(k)))));
  }
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const float bedZ = BedZ(static_cast<float>(kRideSeconds));
  for (std::size_t b = 0; b < s.boxes.size(); ++b) {
    const Vec3 at = s.boxes[b]->Position();
    // A box resting on the bed has its centre at 1.4; a centre under the bed's top, 1.0, means it
    // has left.
    result.fallen += at.y < 1.0f;
    // Rows: the first three boxes are at x -0.6, where rope 0 (and 2, 4) lie; the others at +0.6.
    const bool tied = b < 3 ? !s.ropes.empty() : s.ropes.size() >= 2;
    // Takes out the bed's own travel: a box from z -2 that ends at 57.5 with the bed at 59.6 slid
    // 0.1 m.
    if (tied) result.tiedSlide = std::max(result.tiedSlide, static_cast<double>(std::fabs(at.z - bedZ - startZ[b])));
  }
  return result;
}

bool PeerRide::SideBySide(const std::filesystem::path& project, int repetitions) {
  // Without the program the shell command fails, Output returns nothing and the empty fallback
  // reads as no.
  const bool peer = Output("command -v godot3-server >/dev/null 2>&1 && echo yes").value_or("").starts_with("yes");
  std::printf("\nThe peer's ride, 10 s on the hard curve, x real time from the built scene to the ride's end "
              "(median of %d, ours and the peer's in turn)\n", repetitions);
  if (!peer)
    std::printf("godot3-server is not installed (scripts/install-deps.sh --peer installs it): ours alone\n");
  bool ok = true;
  // Three ropes put two over the left row and one over the right; six put three over each.
  for (const int ropes : {0, 3, 6}) {
    std::vector<double> ours, theirs;
    Result last;
    int peerFallen = -1;
    for (int r = 0; r < repetitions; ++r) {
      // Only the last repetition's falls, slide and drift are printed, while the speeds are
      // medians over all of them.
      last = Ride(ropes);
      ours.push_back(kRideSeconds / last.wallSeconds);
      if (!peer) continue;
      const auto p = PeerRideOnce(project, ropes);
      if (!p) {
        // A failed peer ride makes the final result false but does not stop the remaining rides.
        ok = false;
        continue;
      }
      theirs.push_back(p->xRealTime);
      peerFallen = p->fallen;
    }
    std::printf("%d ropes: ours %.1f x real time (%d of 6 fell, tied boxes slid up to %.2f m, ropes strayed up to %.3f m)",
                ropes, Median(ours), last.fallen, last.tiedSlide, last.ropeDrift);
    if (!theirs.empty())
      std::printf("; peer %.1f x real time (%d of 6 fell); ours / peer = %.2f", Median(theirs), peerFallen,
                  Median(ours) / Median(theirs));
    else if (peer)
      std::printf("; the peer did not run");
    std::printf("\n");
  }
  return ok;
}

}  // namespace tiedown::bench
