/*
 * Writes scene files and pictures into a temporary folder, loads them through the asset database,
 * and checks the objects that result or the error text. The fixture registers the UI component
 * types and asset loaders before any load, so that scene text can use types such as UiToggle and
 * pictures such as ui/dot.png. Good text is loaded once and inspected field by field; bad text has
 * to fail with a message that leads to the culprit, and leave the scene empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "TestWorld.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFile.h"
#include "platform/scene/UIRect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiToggle.h"
#include "platform/ui/UiWidgetComponents.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace tiedown {
namespace {

// A 2 x 1 PNG: an opaque red pixel, then a half-transparent blue one.
std::string TwoPixelPng() {
  // Four bytes a pixel: red, green, blue, alpha. A row is 2 * 4 = 8 bytes, the stride passed as
  // the last argument below.
  const unsigned char pixels[] = {255, 0, 0, 255, 0, 0, 255, 128};
  std::string png;
  // stb hands the encoded bytes to the callback with `&png` as its context. They may contain
  // zeros, so they are appended by size.
  stbi_write_png_to_func(
      [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); },
      &png, 2, 1, 4, pixels, 8);
  return png;
}

// Members are built in the order they are declared: `dir` and `registry` have to stay above
// `assets`, whose constructor takes both. Destruction runs the other way, so the world goes first
// and the folder last.
class UiSceneFileTest : public ::testing::Test {
 protected:
  UiSceneFileTest() : assets(dir.Path() / "assets", registry) {
    RegisterUiWidgetComponents(registry);
    RegisterUiAssetLoaders(assets);
    dir.Write("assets/ui/dot.png", TwoPixelPng());
    dir.Write("assets/ui/broken.png", "not a picture");
  }
  // The text is written under assets/ but loaded by a path relative to that folder, the root given
  // to `assets`. Each call uses the same file name.
  Result<void> Load(const std::string& text) {
    dir.Write("assets/scenes/ui.json", text);
    return LoadSceneFile("scenes/ui.json", world.scene(), assets);
  }

  test::TempDir dir;
  ComponentRegistry registry;
  AssetDatabase assets;
  test::TestWorld world;
};

TEST_F(UiSceneFileTest, LoadsRectsControlsAndPicturesOnce) {
  // `#on` points to an object that comes later in the file, so a reference does not depend on the
  // order of the objects.
  auto loaded = Load(R"({"objects": [
    {"id": "canvas", "name": "Canvas", "rect": true, "components": [{"type": "UiCanvas", "sortOrder": 2}]},
    {"id": "sound", "name": "Sound", "parent": "#canvas", "rect": true, "anchorMin": [0, 1], "anchorMax": [1, 1],
     "pivot": [0.5, 1], "anchoredPosition": [0, -40], "sizeDelta": [-80, 120], "components": [
       {"type": "UiImage", "picture": "ui/dot.png", "slice": {"left": 1, "right": 1}, "color": [1, 1, 1, 0.96]},
       {"type": "UiToggle", "isOn": true, "onGraphic": "#on"}]},
    {"id": "on", "name": "On", "parent": "#sound", "rect": true, "components": [
       {"type": "UiImage", "picture": "ui/dot.png"},
       {"type": "TextLabel", "text": "Sound", "size": 64, "bold": true, "alignment": 3}]},
    {"id": "back", "name": "Back", "parent": "#canvas", "rect": true, "components": [
       {"type": "UiButton", "backControl": true, "interactable": false}]}
  ]})");
  ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
  SceneObject& sound = *world.scene().Find("Sound");
  auto& rect = static_cast<UIRect&>(sound.GetTransform());
  EXPECT_EQ(rect.AnchorMin(), (Vec2{0, 1}));
  EXPECT_EQ(rect.AnchorMax(), (Vec2{1, 1}));
  EXPECT_EQ(rect.Pivot(), (Vec2{0.5f, 1}));
  EXPECT_EQ(rect.SizeDelta(), (Vec2{-80, 120}));
  auto image = sound.GetComponent<UiImage>();
  ASSERT_TRUE(image->picture);
  EXPECT_EQ(image->picture->Width(), 2);
  // The bytes come back as they were written: the half-transparent blue stays 255 and is not
  // multiplied by its alpha of 128.
  EXPECT_EQ(image->picture->Image()->pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
  EXPECT_EQ(image->slice.left, 1);
  EXPECT_EQ(image->picture, world.scene().Find("On")->GetComponent<UiImage>()->picture) << "decoded once, shared";
  EXPECT_TRUE(sound.GetComponent<UiToggle>()->IsOn());
  auto label = world.scene().Find("On")->GetComponent<TextLabel>();
  EXPECT_EQ(label->Text(), "Sound");
  EXPECT_EQ(label->alignment, TextAlignment::Left);
  EXPECT_TRUE(world.scene().Find("Back")->GetComponent<UiButton>()->backControl);
  world.Start();
  EXPECT_TRUE(world.scene().Find("On")->IsActiveSelf()) << "the toggle shows its on graphic from the start";
}

TEST_F(UiSceneFileTest, BadUiValuesNameTheFileAndThePath) {
  struct Case {
    std::string text;
    const char* message;
  };
  // Where a value in the scene is at fault, its path follows the file name, with indices from 0:
  // /objects/0/components/0/alignment is in the first component of the first object. The picture
  // cases look for the picture's own path instead.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "pivot": [0, 0]}]})",
       "assets/scenes/ui.json: /objects/0/pivot: only UI objects (\"rect\": true) have anchors, a pivot, an "
       "anchored position and a size"},
      {R"({"objects": [{"rect": true, "anchorMin": [0]}]})", "assets/scenes/ui.json: /objects/0/anchorMin: expected [x, y], got [0]"},
      {R"({"objects": [{"components": [{"type": "TextLabel", "alignment": "Center"}]}]})",
       "assets/scenes/ui.json: /objects/0/components/0/alignment: expected a whole number, got \"Center\""},
      {R"({"objects": [{"components": [{"type": "UiImage", "picture": "ui/missing.png"}]}]})",
       "assets/ui/missing.png"},
      {R"({"objects": [{"components": [{"type": "UiImage", "picture": "ui/broken.png"}]}]})",
       "assets/ui/broken.png: not a PNG picture"},
  };
  for (const Case& c : cases) {
    auto loaded = Load(c.text);
    ASSERT_FALSE(loaded.Ok()) << c.text;
    EXPECT_NE(loaded.ErrorMessage().find(c.message), std::string::npos) << loaded.ErrorMessage();
    // The cases share one world, so an empty scene after each failure also keeps one case from
    // affecting the next.
    EXPECT_EQ(world.scene().ObjectCount(), 0u) << "nothing is added from a broken file";
  }
}

}  // namespace
}  // namespace tiedown
