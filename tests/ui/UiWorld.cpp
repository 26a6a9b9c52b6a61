#include "UiWorld.h"

namespace tiedown::test {

UiWorld::UiWorld() {
  // The scene's order: the store seeds its defaults before the game manager's first Home.
  world.Add<EventManager>("EventManager");
  data = &world.Add<DataManager>("DataManager");
  world.Add<GameManager>("GameManager");
  world.Add<TweenManager>("TweenManager");
  root = &world.scene().CreateObject("UI", nullptr, true);
  // Made first among the children, so that the manager's move of it to the end shows.
  blocker = &world.scene().CreateObject("Blocker", &root->GetTransform(), true);
  ui = &root->AddComponent<UIManager>();
  ui->uiBlock = RefTo(*blocker);
  listener = &world.Add<BusListener>("Listener");
}

Window& UiWorld::AddWindow(WindowType type, std::vector<float> animationSeconds, const std::string& name) {
  SceneObject& object = world.scene().CreateObject(name.empty() ? "Window" : name, &root->GetTransform(), true);
  Window& window = object.AddComponent<Window>();
  window.windowType = type;
  for (std::size_t i = 0; i < animationSeconds.size(); ++i) {
    SceneObject& host =
        i == 0 ? object : world.scene().CreateObject("Panel" + std::to_string(i), &object.GetTransform(), true);
    UITweener& tweener = host.AddComponent<UITweener>();
    UITween tween;
    tween.tweenType = UITweenType::Scale;
    tween.duration = animationSeconds[i];
    tweener.inTweens = tweener.outTweens = {tween};
  }
  return window;
}

UIElement& UiWorld::AddElement(UIElementType type) {
  SceneObject& object = world.scene().CreateObject("Element", &root->GetTransform(), true);
  UIElement& element = object.AddComponent<UIElement>();
  element.uiElementType = type;
  return element;
}

}  // namespace tiedown::test
