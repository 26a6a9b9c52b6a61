#include "platform/gl/PngImage.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/ReplaceFile.h"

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
  // Encoded in memory, then written in one checked replacement: the library's own file writer
  // checks neither its writes nor the close, so a full disk would pass as a saved image.
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4))
    return Error{file.string() + ": cannot encode the PNG image"};
  return ReplaceFile(file, png);
}

}  // namespace tiedown
