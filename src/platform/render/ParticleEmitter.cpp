/*
 * Simulates a burst in two stages: enabling only sets a flag, and the next HandleFrame calls Emit.
 * Later frames age, move and remove the particles.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/Scene.h"

namespace tiedown {

void ParticleEmitter::Emit() {
  particles_.clear();
  // Tested before the cast, which would turn a negative count into a huge size.
  if (count <= 0) return;
  particles_.reserve(static_cast<std::size_t>(count));
  Random& random = GetScene().GetServices().random;
  const Vec3 origin = GetTransform().Position();
  for (std::int32_t i = 0; i < count; ++i) {
    // Uniform over the sphere: a uniform height and a uniform angle around the axis.
    const float z = random.RangeInclusive(-1, 1);
    const float angle = random.RangeInclusive(0, 2 * std::numbers::pi_v<float>);
    // Circle radius at height z, giving a unit direction: z = 0.6 gives 0.8.
    const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
    const Vec3 direction{ring * std::cos(angle), ring * std::sin(angle), z};
    particles_.push_back({origin, direction * speed, 0});
  }
}

void ParticleEmitter::HandleDisable() {
  burstPending_ = false;
  particles_.clear();
}

void ParticleEmitter::HandleFrame() {
  if (burstPending_) {
    burstPending_ = false;
    Emit();
    // New particles keep age 0 and their origin until the next frame.
    return;
  }
  const float dt = GetScene().GetTime().DeltaTime();
  if (dt <= 0 || particles_.empty()) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}


Color ParticleEmitter::ColorOf(const Particle& particle) const {
  Color c = color;
  // With lifetime 0.6, age 0.15 leaves 0.75 of the alpha; the test avoids dividing by zero.
  if (lifetime > 0) c.a *= std::clamp(1 - particle.age / lifetime, 0.0f, 1.0f);
  return c;
}

}  // namespace tiedown
