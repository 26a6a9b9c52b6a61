#pragma once

#include <filesystem>

namespace tiedown::bench {

/// The peer benchmark's ride (bench/peer-ride), built with our own components, and the peer
/// itself run beside it. The scene: a ground, a fail zone (a trigger under the bed's level), a
/// kinematic bed 2.4 x 0.3 x 6 driven along the hard curve (0 to 8 m/s in 3 s, held to 8.5 s,
/// braked to 0 in 0.9 s, standing to 10 s), six 0.8 m boxes of 10 kg in two rows, and `ropes`
/// ropes of 15 capsules pinned to the bed's top at both ends, laid lengthwise over a row
/// (`Rope::LayTaut`) and tightened to 0.95 of the way, as the peer lays them. Friction is our
/// product of the two surfaces: box on bed 0.6 as the peer's, box on box and rope on box lower.
class PeerRide {
 public:
  static constexpr double kRideSeconds = 10;

  struct Result {
    /// From the built scene to the ride's end.
    double wallSeconds = 0;
    /// Boxes below the bed's top at the end.
    int fallen = 0;
    /// The farthest a box under a rope moved along the bed (m).
    double tiedSlide = 0;
    /// The farthest a rope's joint strayed sideways from its row's line (m), every 0.1 s.
    double ropeDrift = 0;
  };

  static Result Ride(int ropes);

  /// Plays ours and, when `godot3-server` is on the PATH, the peer's project in `project`
  /// (its server API, the hard curve) for 0, 3 and 6 ropes, `repetitions` times each in turn,
  /// and prints the medians side by side: x real time over the ride, the ratio, and what
  /// fell. Without the peer it says so and prints ours alone. False when a peer run failed.
  static bool SideBySide(const std::filesystem::path& project, int repetitions);
};

}  // namespace tiedown::bench
