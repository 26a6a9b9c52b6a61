#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Vec3.h"

namespace tiedown {

/// A burst of particles: every time the component is enabled on an active object (created,
/// activated, handed out again by a pool) it throws `count` particles in random directions at
/// `speed`, and simulates them in scaled time, pulled by `gravity`, until each is `lifetime`
/// seconds old. Deactivation clears them. The renderer draws `Particles()` with `color` and
/// `size`; headless, nothing is drawn.
///
/// The burst leaves in the next per-frame step, from where the object is then: whoever
/// enables an effect usually places it right after (the pool does), and the particles must
/// start from that place, not from where the object was parked.
class ParticleEmitter : public Behaviour {
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    /// Seconds since the burst.
    float age = 0;
  };

  std::int32_t count = 12;
  /// Seconds each particle lives.
  float lifetime = 0.6f;
  /// Units per second at the burst.
  float speed = 3;
  /// Units per second squared, in world space.
  Vec3 gravity{0, -9.81f, 0};
  Color color{};
  /// World units across.
  float size = 0.1f;

  /// Throws a fresh burst now, replacing any live particles.
  void Emit();
  /// The live particles, in world space: the draw list.
  const std::vector<Particle>& Particles() const { return particles_; }
  /// `color` with its alpha faded by the particle's age, for drawing.
  Color ColorOf(const Particle& particle) const;

  void HandleEnable() override { burstPending_ = true; }
  void HandleDisable() override;
  void HandleFrame() override;

 private:
  std::vector<Particle> particles_;
  bool burstPending_ = false;
};

}  // namespace tiedown
