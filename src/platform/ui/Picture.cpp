/*
 * Decodes image bytes in memory into a shared RGBA picture. A file load reads the whole file,
 * hands its bytes to the same decoder and passes a read error on unchanged; registering connects
 * that path to the asset database.
 */
#include "platform/ui/Picture.h"

#include <climits>

#include "platform/assets/TextFile.h"

// Private to this file, so another module decoding images with stb links its own copy.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace tiedown {

Result<std::shared_ptr<Picture>> Picture::Decode(std::span<const std::uint8_t> bytes, const std::string& displayName) {
  // stb_image takes the length as an int, so a larger buffer is refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
    return Error{displayName + ": not a PNG picture (" + std::to_string(bytes.size()) + " bytes)"};
  int width = 0, height = 0, channels = 0;
  // The final 4 forces four channels whatever the file holds; `channels` only reports the file's
  // own count.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (!pixels) return Error{displayName + ": not a PNG picture (" + stbi_failure_reason() + ")"};
  auto image = std::make_shared<Image2D>();
  image->width = width;
  image->height = height;
  image->format = Image2D::Format::Rgba8;
  // The pixels are copied because stb_image owns its buffer, which is freed below. Widening before
  // multiplying keeps the size from overflowing an int.
  image->pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  image->version = 1;
  stbi_image_free(pixels);
  return std::make_shared<Picture>(std::move(image));
}

Result<std::shared_ptr<Picture>> Picture::LoadFile(const AssetDatabase::Request& request) {
  auto bytes = ReadTextFile(request.fullPath, request.displayName);
  if (!bytes) return Error{bytes.ErrorMessage()};
  const std::string& data = bytes.Value();
  return Decode({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}, request.displayName);
}

void RegisterPictureLoader(AssetDatabase& assets) {
  assets.RegisterLoader<Picture>([](const AssetDatabase::Request& r) { return Picture::LoadFile(r); });
}

}  // namespace tiedown
