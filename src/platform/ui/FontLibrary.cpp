#include "platform/ui/FontLibrary.h"

#include <cmath>

namespace tiedown {

struct FontLibrary::Impl {
  FontPaths paths;
};

FontLibrary::FontLibrary(FontPaths paths) : impl_(std::make_unique<Impl>(Impl{std::move(paths)})), atlas_(std::make_shared<Image2D>()) {
  atlas_->format = Image2D::Format::Alpha8;
}

FontLibrary::~FontLibrary() = default;

Result<void> FontLibrary::Open() { return Error{"fonts are not available yet"}; }
bool FontLibrary::IsOpen() const { return false; }
const FontLibrary::Glyph* FontLibrary::Find(char32_t, int, bool) { return nullptr; }
FontLibrary::LineMetrics FontLibrary::Metrics(int, bool) { return {}; }

int FontLibrary::PixelSize(float size) {
  const long rounded = std::lround(size);
  return static_cast<int>(rounded < kMinPixelSize ? kMinPixelSize : rounded > kMaxPixelSize ? kMaxPixelSize : rounded);
}

}  // namespace tiedown
