// A frame of a settings-like screen (a dimmed backdrop, a rounded panel, a heading, rows of
// labels with toggles, buttons with captions), through the UI's pointer step and its overlay
// pass, beside a floor: the same frame loop pass with a renderer that only copies the same
// quads, already made, into a draw list. Also counts heap allocations during the measured
// frames: a steady screen must allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.inc"
#include "RatioReport.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UIRect.h"
#include "platform/services/Services.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiToggle.h"

namespace tiedown {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Finds nothing under the pointer, whatever the position, so a measured frame has no world picking
// in it beyond this one empty answer.
struct NoWorld : IPointerHitTest {
  Ref<SceneObject> ObjectUnder(Scene&, Vec2) override { return {}; }
};

// The member order matters: the UI and the scene are built from services, and the loop from the
// scene, so each must be declared after what it refers to. Destruction runs the other way round.
struct Screen {
  Services services;
  NoWorld world;
  UiSystem ui{services.input, world};
  std::unique_ptr<Scene> scene = std::make_unique<Scene>(services);
  FrameLoop loop{*scene};

  // Both anchors are the same point, so the rectangle does not stretch with its parent and the
  // size delta is its whole size. The cast to UIRect relies on passing true to CreateObject.
  UIRect& Box(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& r = static_cast<UIRect&>(scene->CreateObject(name, &parent, true).GetTransform());
    r.SetAnchorMin(anchor);
    r.SetAnchorMax(anchor);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return r;
  }
  // Anchored to the parent's opposite corners, so the label follows the parent's size. The
  // negative delta takes 40 off the width: in a row 800 wide the text gets 760.
  TextLabel& Label(Transform& parent, const std::string& text, float size) {
    auto& r = static_cast<UIRect&>(scene->CreateObject("Label", &parent, true).GetTransform());
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({-40, 0});
    auto& label = r.GetSceneObject().AddComponent<TextLabel>();
    label.SetText(text);
    label.size = size;
    return label;
  }

  Screen() {
    SceneObject& canvasObject = scene->CreateObject("Canvas", nullptr, true);
    canvasObject.AddComponent<UiCanvas>();
    Transform& canvas = canvasObject.GetTransform();
    UIRect& dim = Box("Dim", canvas, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    dim.GetSceneObject().AddComponent<UiImage>().color = {0, 0, 0, 0.5f};
    UIRect& panel = Box("Panel", dim, {0.5f, 0.5f}, {0, 0}, {900, 1300});
    panel.GetSceneObject().AddComponent<UiImage>().cornerRadius = 36;
    Label(Box("Heading", panel, {0.5f, 1}, {0, -100}, {800, 120}), "Settings", 84).bold = true;
    const char* rows[] = {"Sound", "Music", "Vibration", "Privacy policy"};
    // Rows hang from the panel's top edge, 180 apart: their offsets are -300, -480, -660 and -840.
    for (int i = 0; i < 4; ++i) {
      UIRect& row = Box("Row", panel, {0.5f, 1}, {0, -300.0f - 180.0f * static_cast<float>(i)}, {800, 140});
      Label(row, rows[i], 48).alignment = TextAlignment::Left;
      UIRect& toggle = Box("Toggle", row, {1, 0.5f}, {-90, 0}, {160, 90});
      // Half of the toggle's height of 90, which rounds its ends fully.
      toggle.GetSceneObject().AddComponent<UiImage>().cornerRadius = 45;
      toggle.GetSceneObject().AddComponent<UiToggle>();
    }
    const char* buttons[] = {"Back", "Restore purchases"};
    for (int i = 0; i < 2; ++i) {
      UIRect& b = Box("Button", panel, {0.5f, 0}, {0, 120.0f + 160.0f * static_cast<float>(i)}, {700, 130});
      b.GetSceneObject().AddComponent<UiImage>().cornerRadius = 36;
      b.GetSceneObject().AddComponent<UiButton>();
      Label(b, buttons[i], 64).bold = true;
    }
    Label(Box("Version", panel, {0.5f, 0}, {0, 30}, {800, 50}), "Version 0.1.0", 36);
    // One frame here lets the new objects start, so both benchmarks begin with a screen that has
    // already run.
    loop.Advance(kFrame);
  }
  ~Screen() {
    // Runs before any member is destroyed, so objects that react to the quit still find the
    // services and the UI alive.
    scene->Quit();
  }
};

void BM_UiFrame(benchmark::State& state) {
  Screen screen;
  // The same UiSystem serves both hooks: it takes the pointer step and draws the overlay, so one
  // Advance covers both.
  screen.services.pointerEvents = &screen.ui;
  screen.services.renderer = &screen.ui;
  screen.services.input.PointerMove({540, 900});
  // Unmeasured frames, so that buffers which grow on first use are not counted as allocations of a
  // steady screen.
  screen.loop.AdvanceFrames(3, kFrame);
  std::size_t allocated = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    // The counter is a running total, so only the difference across Advance counts; whatever the
    // benchmark library allocates elsewhere stays out.
    const std::size_t before = bench::AllocationCount();
    screen.loop.Advance(kFrame);
    allocated += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
  state.counters["quads"] = static_cast<double>(screen.ui.DrawList().Quads().size());
  screen.services.pointerEvents = nullptr;
  screen.services.renderer = nullptr;
}

// Copies quads made once into a draw list, as the cheapest overlay pass could.
struct CopyingRenderer : IRenderer {
  std::vector<Quad2D> quads;
  DrawList2D list;
  void Render(Scene&) override {
    list.Clear();
    // Element by element, so the floor pays for adding each quad, as a real overlay pass must.
    for (const Quad2D& q : quads) list.Add(q);
    benchmark::DoNotOptimize(list.Quads().data());
  }
};

void BM_CopyQuadsFrame(benchmark::State& state) {
  Screen screen;
  CopyingRenderer copying;
  // Made once, before the timed loop, from an identical screen, so both benchmarks handle the same
  // layout and the floor leaves out the cost of building it.
  const auto made = screen.ui.FillDrawList(*screen.scene).Quads();
  copying.quads.assign(made.begin(), made.end());
  screen.services.renderer = &copying;
  screen.loop.AdvanceFrames(3, kFrame);
  for (auto _ : state) screen.loop.Advance(kFrame);
  state.counters["quads"] = static_cast<double>(copying.quads.size());
  // The renderer is declared after the screen and so is destroyed first; without this reset the
  // services would hold a dangling pointer while the screen quits.
  screen.services.renderer = nullptr;
}

BENCHMARK(BM_UiFrame);
BENCHMARK(BM_CopyQuadsFrame);

}  // namespace
}  // namespace tiedown

int main(int argc, char** argv) {
  // The names must match the registered benchmarks exactly, since the report pairs them by name.
  return tiedown::bench::RunWithRatios(argc, argv, {{"BM_UiFrame", "BM_CopyQuadsFrame", 15}});
}
