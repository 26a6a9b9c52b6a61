#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// Kinds of particle effect, keys of the effect table. Values are stored in scene files.
enum class ParticlesType : std::int32_t {
  None = 0,
  /// Where a lock end snaps onto a locker.
  LockSnap = 10,
  /// Over the truck on a win.
  Confetti = 20,
  /// Where cargo hits the road.
  Dust = 30,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<ParticlesType> {
  static constexpr EnumMember<ParticlesType> members[] = {
      {ParticlesType::None, "None"},
      {ParticlesType::LockSnap, "LockSnap"},
      {ParticlesType::Confetti, "Confetti"},
      {ParticlesType::Dust, "Dust"},
  };
};

}  // namespace tiedown
