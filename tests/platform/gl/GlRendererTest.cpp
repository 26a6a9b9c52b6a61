// The renderer drawing offscreen (EGL surfaceless on Mesa), read back pixel by pixel.
#include "platform/gl/GlRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "TestWorld.h"
#include "platform/gl/OffscreenRenderer.h"
#include "platform/math/Letterbox.h"
#include "platform/physics/Rope.h"
#include "platform/render/DrawnRope.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/QualityGovernor.h"
#include "platform/scene/Camera.h"

// Heap allocations made on this thread while `counting` is set: the renderer's steady frame
// must make none. AddressSanitizer keeps its own allocation functions (its checks of new
// against delete need them), so the count is taken in the other builds.
namespace {
thread_local bool counting = false;
thread_local std::size_t counted = 0;
}  // namespace
#if defined(__SANITIZE_ADDRESS__)
#define TIEDOWN_COUNTS_ALLOCATIONS 0
#else
#define TIEDOWN_COUNTS_ALLOCATIONS 1
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting) ++counted;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace tiedown {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
Rgb Of(Color c) { return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)}; }

// Within the rounding of a channel from float to 8 bits, and of blending in 8 bits.
bool Near(Rgb a, Rgb b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
#define EXPECT_COLOUR(actual, expected) EXPECT_PRED2(Near2, actual, expected)
bool Near2(Rgb a, Rgb b) { return Near(a, b); }

/// A scene with a camera like the game's (behind and above, looking 40 degrees down) and a
/// sun that lights everything flat (ambient 1, no direct light), so a surface shows exactly
/// its material's colour; drawn offscreen at a chosen size.
class GlRendererTest : public ::testing::Test {
 protected:
  GlRendererTest() {
    camera = &world.Add<Camera>("Camera");
    camera->GetTransform().SetPosition({0, 9, -10});
    camera->GetTransform().SetEulerAngles({40, 0, 0});
    camera->fieldOfView = 50;
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    DirectionalLight& sun = world.Add<DirectionalLight>("Sun");
    sun.ambient = 1;
    sun.intensity = 0;
    world.services().Provide<DrawList2D>(&overlay);
  }
  ~GlRendererTest() override {
    offscreen.reset();
    world.Quit();
  }

  void Open(int width, int height) {
    auto made = OffscreenRenderer::Create(width, height, world.services().log);
    ASSERT_TRUE(made.Ok()) << made.ErrorMessage();
    offscreen = std::move(made).Value();
  }
  MeshRenderer& Box(const std::string& name, Vec3 at, Color color, Vec3 scale = {0.6f, 0.6f, 0.6f}) {
    MeshRenderer& r = world.Add<MeshRenderer>(name);
    r.GetTransform().SetPosition(at);
    r.GetTransform().SetLocalScale(scale);
    auto material = std::make_shared<Material>();
    material->SetColor(color);
    r.SetSharedMaterial(material);
    return r;
  }
  // The pixel of the last capture under a reference screen point.
  Rgb PixelAt(Vec2 screen) const {
    const Letterbox box{camera->screenSize,
                        {static_cast<float>(offscreen->Width()), static_cast<float>(offscreen->Height())}};
    const Letterbox::Rect v = box.Viewport();
    const int x = static_cast<int>(v.x + screen.x / camera->screenSize.x * v.width);
    const int fromBottom = static_cast<int>(v.y + screen.y / camera->screenSize.y * v.height);
    return Pixel(x, offscreen->Height() - 1 - fromBottom);
  }
  Rgb Pixel(int x, int yFromTop) const {
    const std::size_t i = (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(offscreen->Width()) +
                           static_cast<std::size_t>(x)) * 4;
    return {(*pixels)[i], (*pixels)[i + 1], (*pixels)[i + 2]};
  }
  void Capture() { pixels = &offscreen->Capture(world.scene()); }

  test::TestWorld world;
  Camera* camera = nullptr;
  DrawList2D overlay;
  std::unique_ptr<OffscreenRenderer> offscreen;
  const std::vector<std::uint8_t>* pixels = nullptr;
};

// Where the camera's maths put an object on the screen (the point a pointer there sends its
// ray through) is where it is drawn, in a portrait image and letterboxed into a square one;
// the bars show the camera's background colour.
TEST_F(GlRendererTest, ObjectsAreDrawnWhereTheCameraPutsThemOnTheScreen) {
  const struct {
    Vec3 at;
    Color color;
  } boxes[] = {{{0, 0.5f, 0}, {0.9f, 0.2f, 0.1f, 1}},
               {{-2, 0, -3}, {0.1f, 0.8f, 0.2f, 1}},
               {{2.2f, 1, 3}, {0.2f, 0.3f, 0.9f, 1}},
               {{-1.5f, -0.5f, 8}, {0.9f, 0.8f, 0.1f, 1}}};
  for (const auto& b : boxes) Box("Box", b.at, b.color);
  for (Vec2 size : {Vec2{1080, 1920}, Vec2{800, 800}}) {
    SCOPED_TRACE(size.x);
    offscreen.reset();
    Open(static_cast<int>(size.x), static_cast<int>(size.y));
    Capture();
    for (const auto& b : boxes) {
      const Vec3 screen = camera->WorldToScreen(b.at);
      EXPECT_COLOUR(PixelAt({screen.x, screen.y}), Of(b.color));
    }
    EXPECT_COLOUR(PixelAt({5, 5}), Of(camera->backgroundColor)) << "empty sky";
  }
  EXPECT_COLOUR(Pixel(10, 400), Of(camera->backgroundColor)) << "the letterbox bar";
}

// A plain quad, an Alpha8 image giving coverage to its quad's colour, and an RGBA image with
// straight alpha, blended over the background; then an image edited in place (its version
// bumped) and one freed and made anew are drawn from their new pixels, not the old texture.
TEST_F(GlRendererTest, TheOverlayBlendsItsQuadsAndFollowsChangedImages) {
  Open(540, 960);
  auto quad = [](Vec2 min, Vec2 max, Color color, std::shared_ptr<const Image2D> image = nullptr) {
    Quad2D q;
    q.corners = {Vec2{min.x, min.y}, Vec2{max.x, min.y}, Vec2{max.x, max.y}, Vec2{min.x, max.y}};
    q.color = color;
    q.image = std::move(image);
    return q;
  };
  auto coverage = std::make_shared<Image2D>(Image2D{2, 2, Image2D::Format::Alpha8, {255, 255, 255, 255}, 0});
  auto halfRed = std::make_shared<Image2D>(Image2D{1, 1, Image2D::Format::Rgba8, {255, 0, 0, 128}, 0});
  overlay.Add(quad({100, 100}, {300, 300}, {0, 1, 0, 1}));
  overlay.Add(quad({400, 100}, {600, 300}, {1, 1, 1, 1}, coverage));
  overlay.Add(quad({700, 100}, {900, 300}, {1, 1, 1, 1}, halfRed));
  Capture();
  EXPECT_COLOUR(PixelAt({200, 200}), (Rgb{0, 255, 0}));
  EXPECT_COLOUR(PixelAt({500, 200}), (Rgb{255, 255, 255}));
  const Rgb sky = Of(camera->backgroundColor);
  EXPECT_COLOUR(PixelAt({800, 200}), (Rgb{(255 * 128 + sky.r * 127) / 255, sky.g * 127 / 255, sky.b * 127 / 255}));

  coverage->pixels = {0, 0, 0, 0};
  ++coverage->version;
  Capture();
  EXPECT_COLOUR(PixelAt({500, 200}), sky) << "no coverage any more";

  // The overlay holds the only other handle; freeing the image makes room at its address.
  overlay.Clear();
  halfRed.reset();
  auto blue = std::make_shared<Image2D>(Image2D{1, 1, Image2D::Format::Rgba8, {0, 0, 255, 255}, 0});
  overlay.Add(quad({700, 100}, {900, 300}, {1, 1, 1, 1}, blue));
  Capture();
  EXPECT_COLOUR(PixelAt({800, 200}), (Rgb{0, 0, 255}));
}

// Every step of the window's quality ladder, and the full look again after them: the world
// where the camera puts it (at a render scale below 1 too, stretched back onto the whole
// target), and the overlay over it at the target's own size, its edges as sharp as at full
// quality.
TEST_F(GlRendererTest, EveryQualityStepDrawsTheSamePictureWithASharpOverlay) {
  Open(540, 960);
  const struct {
    Vec3 at;
    Color color;
  } boxes[] = {{{0, 0.5f, 0}, {0.9f, 0.2f, 0.1f, 1}}, {{2.2f, 1, 3}, {0.2f, 0.3f, 0.9f, 1}}};
  for (const auto& b : boxes) Box("Box", b.at, b.color, {1.2f, 1.2f, 1.2f});
  Quad2D q;
  q.corners = {Vec2{108, 1500}, Vec2{540, 1500}, Vec2{540, 1800}, Vec2{108, 1800}};
  q.color = {0, 1, 0, 1};
  overlay.Add(q);
  GlRenderer& renderer = offscreen->Renderer();
  const int fullSamples = renderer.Samples();
  std::vector<int> steps;
  for (int step = 0; step < QualityGovernor::kSteps; ++step) steps.push_back(step);
  steps.push_back(QualityGovernor::kSteps - 1);
  for (int step : steps) {
    SCOPED_TRACE(step);
    renderer.SetQuality(QualityGovernor::QualityOf(step));
    Capture();
    for (const auto& b : boxes) {
      const Vec3 screen = camera->WorldToScreen(b.at);
      EXPECT_COLOUR(PixelAt({screen.x, screen.y}), Of(b.color));
    }
    EXPECT_COLOUR(PixelAt({5, 5}), Of(camera->backgroundColor));
    // The pixels on either side of the quad's left edge, at 54 pixels.
    EXPECT_COLOUR(PixelAt({110, 1650}), (Rgb{0, 255, 0}));
    EXPECT_COLOUR(PixelAt({106, 1650}), Of(camera->backgroundColor));
  }
  EXPECT_EQ(renderer.Samples(), fullSamples);
}

// A rope with a path of its own shown is drawn from its pin through the path to its lock end,
// the ends where they are when the frame is drawn; hidden, the rope is drawn as before,
// straight while it has no simulated joints.
TEST_F(GlRendererTest, AShownRopePathIsDrawnBetweenTheRopesEnds) {
  Open(540, 960);
  MeshRenderer& pin = Box("Pin", {-2, 0.5f, 0}, {0.3f, 0.3f, 0.3f, 1}, {0.1f, 0.1f, 0.1f});
  MeshRenderer& end = Box("End", {2, 0.5f, 0}, {0.3f, 0.3f, 0.3f, 1}, {0.1f, 0.1f, 0.1f});
  Rope& rope = world.Add<Rope>("Rope");
  rope.pin = RefTo(pin.GetTransform());
  rope.lockEnd = RefTo(end.GetTransform());
  rope.radius = 0.15f;
  const Color orange{1, 0.478f, 0, 1};
  MeshRenderer& colour = rope.GetSceneObject().AddComponent<MeshRenderer>();
  auto material = std::make_shared<Material>();
  material->SetColor(orange);
  colour.SetSharedMaterial(material);
  DrawnRope& look = rope.GetSceneObject().AddComponent<DrawnRope>();
  look.shown = true;
  look.curve = RopeCurve::Straight;
  look.between = {{0, 2.5f, 0}};
  // Moved after the path was made: the tube still ends on it.
  end.GetTransform().SetPosition({2, 1.5f, 0});
  auto at = [&](Vec3 point) {
    const Vec3 s = camera->WorldToScreen(point);
    return PixelAt({s.x, s.y});
  };
  const Rgb sky = Of(camera->backgroundColor);
  Capture();
  EXPECT_COLOUR(at({-1, 1.5f, 0}), Of(orange)) << "pin to the path's point";
  EXPECT_COLOUR(at({1, 2, 0}), Of(orange)) << "the point to where the lock end is now";
  EXPECT_COLOUR(at({0, 1, 0}), sky) << "not straight from end to end";
  look.shown = false;
  Capture();
  EXPECT_COLOUR(at({0, 1, 0}), Of(orange));
  EXPECT_COLOUR(at({-1, 1.5f, 0}), sky);
}

// Meshes, a rope, a rope drawn along a path of its own, a particle burst and the overlay: once
// every buffer has grown to the frame's size, drawing again allocates nothing.
TEST_F(GlRendererTest, ASteadyFrameAllocatesNothing) {
  if (!TIEDOWN_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  Open(270, 480);
  Box("Crate", {0, 0.5f, 0}, {0.85f, 0.63f, 0.4f, 1});
  MeshRenderer& pin = Box("Pin", {1, 1, 0}, {0.3f, 0.3f, 0.3f, 1}, {0.1f, 0.1f, 0.1f});
  MeshRenderer& end = Box("End", {-1, 0.5f, 1}, {1, 0.5f, 0, 1}, {0.1f, 0.1f, 0.1f});
  Rope& rope = world.Add<Rope>("Rope");
  rope.pin = RefTo(pin.GetTransform());
  rope.lockEnd = RefTo(end.GetTransform());
  Rope& coiled = world.Add<Rope>("Coiled");
  coiled.pin = RefTo(end.GetTransform());
  coiled.lockEnd = RefTo(pin.GetTransform());
  DrawnRope& look = coiled.GetSceneObject().AddComponent<DrawnRope>();
  look.shown = true;
  look.between = {{0, 2, 0}, {0.5f, 1.5f, 0}, {0, 1, 0.5f}};
  ParticleEmitter& sparks = world.Add<ParticleEmitter>("Sparks");
  sparks.lifetime = 100;
  sparks.color = {1, 0.8f, 0.2f, 1};
  auto image = std::make_shared<Image2D>(Image2D{1, 1, Image2D::Format::Rgba8, {255, 255, 255, 255}, 0});
  Quad2D q;
  q.corners = {Vec2{0, 0}, Vec2{100, 0}, Vec2{100, 100}, Vec2{0, 100}};
  q.image = image;
  overlay.Add(q);
  world.Frames(2);
  ASSERT_FALSE(sparks.Particles().empty());
  GlRenderer& renderer = offscreen->Renderer();
  for (int i = 0; i < 3; ++i) renderer.Render(world.scene());
  counted = 0;
  counting = true;
  for (int i = 0; i < 5; ++i) renderer.Render(world.scene());
  counting = false;
  EXPECT_EQ(counted, 0u);
}

}  // namespace
}  // namespace tiedown
