#pragma once

#include "motion/ParticlesType.h"
#include "platform/assets/Template.h"

namespace tiedown {

/// One entry of the effect table: the effect template played for a kind.
struct ParticlesUnit {
  ParticlesType particlesType = ParticlesType::None;
  TemplateRef particlesTemplate;
};

}  // namespace tiedown
