#pragma once

#include "platform/render/MeshData.h"
#include "platform/render/PrimitiveMesh.h"

namespace tiedown {

/// The unit shape of each primitive, centred on the origin: a box 1 m on each side, a sphere
/// 1 m across, a cylinder and a capsule 1 m across and 2 m tall along y, a 1 m plane in x/z
/// facing +y, a 1 m quad in x/y facing -z (towards a camera that looks along +z) and a torus
/// 1 m across lying in x/y around z (its hole seen by that camera), its tube 0.2 m thick.
/// Curved sides have smooth normals; flat faces keep their own.
MeshData BuildPrimitiveMesh(PrimitiveMesh mesh);

}  // namespace tiedown
