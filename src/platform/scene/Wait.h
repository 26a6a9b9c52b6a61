#pragma once

namespace tiedown {

/// What a routine waits for before its next step.
struct Wait {
  enum class Kind { NextFrame, PhysicsStep, EndOfFrame, ScaledSeconds, RealSeconds, Done };

  Kind kind = Kind::Done;
  double seconds = 0;

  static constexpr Wait NextFrame() { return {Kind::NextFrame, 0}; }
  static constexpr Wait PhysicsStep() { return {Kind::PhysicsStep, 0}; }
  static constexpr Wait EndOfFrame() { return {Kind::EndOfFrame, 0}; }
  /// Resumes in the first later frame by which `s` scaled seconds have passed.
  static constexpr Wait ScaledSeconds(double s) { return {Kind::ScaledSeconds, s}; }
  static constexpr Wait RealSeconds(double s) { return {Kind::RealSeconds, s}; }
  static constexpr Wait Done() { return {Kind::Done, 0}; }
};

/// Time sums drift (ten steps of 0.1 s add up to 0.9999999); a wait that is this close to
/// its target counts as reached so frame-exact timings hold.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace tiedown
