#include "platform/gl/PngImage.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace tiedown {

Result<PngImage> PngImage::Load(const std::filesystem::path& file) {
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(file.c_str(), &width, &height, &channels, 4),
                                                 stbi_image_free);
  if (!data) return Error{file.string() + ": cannot read the image: " + stbi_failure_reason()};
  PngImage image{width, height, {}};
  image.rgba.assign(data.get(), data.get() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  return image;
}

Result<void> PngImage::Save(const std::filesystem::path& file) const {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return Error{file.string() + ": cannot write an image whose pixels do not match its size"};
  if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4))
    return Error{file.string() + ": cannot write the PNG file (" + std::strerror(errno) + ")"};
  return {};
}

}  // namespace tiedown
