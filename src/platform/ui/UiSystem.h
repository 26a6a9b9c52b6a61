#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/app/IPointerHitTest.h"
#include "platform/app/InputState.h"
#include "platform/app/PointerEventDispatcher.h"
#include "platform/math/Affine2D.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/DrawList2D.h"
#include "platform/scene/IFrameHooks.h"
#include "platform/ui/FontLibrary.h"

namespace tiedown {

class InputBlocker;
class Scene;
class SceneObject;
class UIRect;
class UiCanvas;
class UiGraphic;

/// The interface's per-frame work for one game: layout, the overlay's draw list, and the
/// pointer taken by the UI before the world.
///
/// As the frame loop's pointer step it presses the back control on Escape, then hands the
/// pointer to its `PointerEventDispatcher`, whose hit test asks the UI first: an active input
/// blocker takes everything; else the topmost graphic that takes the pointer (the last drawn)
/// gives it to the nearest control at or above it; only when no UI is under the point does
/// `world` (the colliders) answer. As the rendering step it lays out every active canvas,
/// fills `DrawList()` in draw order, then runs the next renderer, which draws that list.
///
/// The layout is computed afresh each time it is needed (no element keeps stale rectangles
/// across structural changes), into storage kept between frames: a steady frame allocates
/// nothing.
class UiSystem final : public IPointerEventDispatcher, public IRenderer {
 public:
  UiSystem(const InputState& input, IPointerHitTest& world, FontPaths fonts = {});
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void DispatchPointerEvents(Scene& scene) override;
  void Render(Scene& scene) override;
  /// The renderer that draws after the UI has filled its list (null: none, headless).
  void SetNextRenderer(IRenderer* next) { next_ = next; }

  /// Lays out every active canvas of `scene`: each UI rect gets its computed rectangle.
  void Layout(Scene& scene);
  /// Layout, then the overlay's quads of this moment.
  const DrawList2D& FillDrawList(Scene& scene);
  const DrawList2D& DrawList() const { return drawList_; }
  DrawList2D& DrawList() { return drawList_; }
  /// Layout, then the object the UI gives a press at `screen` to (a control, a graphic, a
  /// blocker); empty when no UI takes it.
  Ref<SceneObject> ElementUnder(Scene& scene, Vec2 screen);
  /// Layout, then the centre of the element's screen rectangle; none when it is not a UI
  /// object or was never under an active canvas (a hidden one answers where it was last shown).
  std::optional<Vec2> ScreenCenterOf(Scene& scene, const SceneObject& object);
  /// The back key: clicks the first active back control, unless an input blocker is up.
  /// True when one was found.
  bool PressBackControl(Scene& scene);

  const PointerEventDispatcher& Pointer() const { return pointer_; }
  FontLibrary& Fonts() { return fonts_; }

 private:
  class HitTest final : public IPointerHitTest {
   public:
    HitTest(UiSystem& ui, IPointerHitTest& world) : ui_(ui), world_(world) {}
    Ref<SceneObject> ObjectUnder(Scene& scene, Vec2 screen) override;

   private:
    UiSystem& ui_;
    IPointerHitTest& world_;
    // The press now held began on the world (a lock end being dragged), not on the UI.
    bool worldPress_ = false;
  };
  /// One graphic that takes the pointer, in draw order; valid until the next layout.
  struct Target {
    UiGraphic* graphic;
    SceneObject* canvasRoot;
    Rect rect;
    Affine2D toScreen;
  };

  void CollectCanvases(Scene& scene);
  void LayoutCanvas(UiCanvas& canvas, bool draw);
  void Visit(SceneObject& object, const Rect& parentRect, const Affine2D& parentToScreen, Color tint, bool draw);
  void ReportFontsOnce(Scene& scene);

  const InputState& input_;
  FontLibrary fonts_;
  HitTest hits_;
  PointerEventDispatcher pointer_;
  IRenderer* next_ = nullptr;
  DrawList2D drawList_;
  std::shared_ptr<const Image2D> roundedMask_;
  std::vector<UiCanvas*> canvases_;
  std::vector<Target> targets_;
  std::vector<InputBlocker*> blockers_;
  SceneObject* canvasRoot_ = nullptr;
  bool fontsReported_ = false;
};

}  // namespace tiedown
