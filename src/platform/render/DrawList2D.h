#pragma once

#include <span>
#include <vector>

#include "platform/render/Quad2D.h"

namespace tiedown {

/// The screen overlay of one frame, drawn over the world in the order added (first added is
/// at the back). The UI fills it each frame; the renderer reads it. `Clear` keeps the storage,
/// so a steady frame allocates nothing.
class DrawList2D {
 public:
  void Clear() { quads_.clear(); }
  void Add(const Quad2D& quad) { quads_.push_back(quad); }
  std::span<const Quad2D> Quads() const { return quads_; }
  bool Empty() const { return quads_.empty(); }

 private:
  std::vector<Quad2D> quads_;
};

}  // namespace tiedown
