#include "platform/ui/Picture.h"

namespace tiedown {

Result<std::shared_ptr<Picture>> Picture::Decode(std::span<const std::uint8_t>, const std::string& displayName) {
  return Error{displayName + ": pictures cannot be decoded yet"};
}

Result<std::shared_ptr<Picture>> Picture::LoadFile(const AssetDatabase::Request& request) {
  return Decode({}, request.displayName);
}

void RegisterPictureLoader(AssetDatabase& assets) {
  assets.RegisterLoader<Picture>([](const AssetDatabase::Request& r) { return Picture::LoadFile(r); });
}

}  // namespace tiedown
