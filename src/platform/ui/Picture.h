#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Result.h"
#include "platform/render/Image2D.h"

namespace tiedown {

/// A PNG picture for UI images, decoded once by the asset database and shared by every
/// image that names it (the renderer uploads it once).
class Picture final : public Asset {
 public:
  explicit Picture(std::shared_ptr<const Image2D> image) : image_(std::move(image)) {}

  const std::shared_ptr<const Image2D>& Image() const { return image_; }
  int Width() const { return image_->width; }
  int Height() const { return image_->height; }

  /// Decodes PNG (or another format stb_image reads) into straight-alpha RGBA; the error
  /// names `displayName` and the decoder's reason.
  static Result<std::shared_ptr<Picture>> Decode(std::span<const std::uint8_t> bytes, const std::string& displayName);
  static Result<std::shared_ptr<Picture>> LoadFile(const AssetDatabase::Request& request);

 private:
  std::shared_ptr<const Image2D> image_;
};

/// Lets `assets` load pictures (".png" files).
void RegisterPictureLoader(AssetDatabase& assets);

}  // namespace tiedown
