#include "UiCapture.h"

#include <charconv>
#include <cmath>

#include "GameRegistry.h"
#include "JsonSpan.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFile.h"
#include "platform/assets/TextFile.h"
#include "platform/base/ReplaceFile.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"
#include "ui/UITweenContainer.h"
#include "ui/UITweener.h"

namespace tiedown {
namespace {

// Quaternion round trips leave crumbs such as 14.999999 or -0; authors wrote 15 and 0.
std::string Number(float v) {
  float rounded = std::round(v * 1000.0f) / 1000.0f;
  if (rounded == 0) rounded = 0;
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}
// Built with append rather than a chain of operator+: GCC 12 at -O3 misreads the chain as an
// overlapping copy (-Werror=restrict).
std::string JsonList(std::initializer_list<float> values) {
  std::string out = "[";
  for (const float v : values) {
    if (out.size() > 1) out.append(", ");
    out.append(Number(v));
  }
  return out.append("]");
}
std::string Json2(Vec2 v) { return JsonList({v.x, v.y}); }
std::string Json3(Vec3 v) { return JsonList({v.x, v.y, v.z}); }

// The text of member `key` of `value`, or `otherwise` where it is no object or the member no text.
std::string TextMember(const Json& value, const char* key, const std::string& otherwise) {
  if (!value.is_object() || !value.contains(key) || !value[key].is_string()) return otherwise;
  return value[key].get<std::string>();
}

// The file's entry for the object and the component entry of the given type on it.
struct FileEntry {
  JsonSpan component;
};

Result<FileEntry> FindInFile(const std::string& text, const std::string& display, const std::string& objectName,
                             const std::string& typeName) {
  // The game's parser first: it bounds the nesting that the span scanner then walks.
  const auto parsed = ParseJson(text, display);
  if (!parsed) return Error{parsed.ErrorMessage()};
  const auto document = JsonSpan::Document(text);
  const auto objects = document ? document->Member(text, "objects") : std::nullopt;
  const Json* list = parsed.Value().is_object() && parsed.Value().contains("objects") ? &parsed.Value()["objects"] : nullptr;
  if (!objects || !list || !list->is_array()) return Error{display + ": /objects: expected a list of objects"};
  std::optional<std::size_t> found;
  const std::vector<JsonSpan> entries = objects->Elements(text);
  for (std::size_t i = 0; i < entries.size() && i < list->size(); ++i) {
    if (TextMember((*list)[i], "name", TextMember((*list)[i], "id", "")) != objectName) continue;
    if (found) return Error{display + ": several objects are named \"" + objectName + "\"; name one that is unique"};
    found = i;
  }
  if (!found) return Error{display + ": no object named \"" + objectName + "\""};
  const std::string where = display + ": /objects/" + std::to_string(*found);
  const auto components = entries[*found].Member(text, "components");
  const std::vector<JsonSpan> spans = components ? components->Elements(text) : std::vector<JsonSpan>{};
  const Json& object = (*list)[*found];
  const Json* types = object.is_object() && object.contains("components") ? &object["components"] : nullptr;
  for (std::size_t j = 0; types && types->is_array() && j < spans.size() && j < types->size(); ++j)
    if (TextMember((*types)[j], "type", "") == typeName) return FileEntry{spans[j]};
  return Error{where + ": the object has no " + typeName + " component"};
}

// The away value of `tween` by its type: the member of the file and its new text.
std::pair<const char*, std::string> CaptureInto(UITween& tween) {
  switch (tween.tweenType) {
    case UITweenType::Rotation:
      tween.WriteTweenRotation();
      return {"tweenRotation", Json3(tween.tweenRotation)};
    case UITweenType::Scale:
      tween.WriteTweenScale();
      return {"tweenScale", Json3(tween.tweenScale)};
    case UITweenType::Position:
    default:
      tween.WriteTweenPosition();
      return {"tweenPosition", Json2(tween.tweenPosition)};
  }
}

}  // namespace

Result<std::string> UiCapture::Run() const {
  Services services;
  ComponentRegistry registry;
  RegisterGameComponents(registry);
  AssetDatabase assets(assetDir, registry);
  RegisterGameAssetLoaders(assets);
  Scene scratch(services);
  scratch.SetRegistry(&registry);
  // Loaded, never started: no creation step runs, as when the level check validates a file.
  // Read once: the scene is built from, and the edit made to, the same text.
  const std::string display = assets.DisplayName(scene);
  const std::filesystem::path path = assetDir / scene;
  auto text = ReadTextFile(path, display);
  if (!text) return text;
  auto loaded = LoadSceneText(text.Value(), display, scratch, assets);
  struct QuitAtEnd {
    Scene& s;
    ~QuitAtEnd() { s.Quit(); }
  } quitAtEnd{scratch};
  if (!loaded) return Error{loaded.ErrorMessage()};
  Ref<SceneObject> target = scratch.Find(object);
  if (!target) return Error{display + ": no object named \"" + object + "\""};
  Ref<UITweener> tweener = target->GetComponent<UITweener>();
  Ref<UITweenContainer> container = target->GetComponent<UITweenContainer>();
  if (!tweener && !container) return Error{display + ": \"" + object + "\" has no UITweener or UITweenContainer"};
  if (!OwnRect(tweener ? static_cast<Component&>(*tweener) : *container))
    return Error{display + ": \"" + object + "\" is not a UI object (\"rect\": true)"};
  const std::string typeName = tweener ? "UITweener" : "UITweenContainer";
  auto entry = FindInFile(text.Value(), display, object, typeName);
  if (!entry) return Error{entry.ErrorMessage()};

  std::string edited = text.Value();
  std::string said;
  if (!tween) {
    Vec2 p;
    Vec3 r, s;
    if (tweener) {
      tweener->GetDefaults();
      p = tweener->defaultPosition, r = tweener->defaultRotation, s = tweener->defaultScale;
    } else {
      container->GetDefaults();
      p = container->defaultPosition, r = container->defaultRotation, s = container->defaultScale;
    }
    // One member at a time: each edit moves the spans after it, so find the component afresh.
    const std::pair<const char*, std::string> members[] = {
        {"defaultPosition", Json2(p)}, {"defaultRotation", Json3(r)}, {"defaultScale", Json3(s)}};
    for (const auto& [key, value] : members) {
      auto again = FindInFile(edited, display, object, typeName);
      edited = SetJsonMember(edited, again.Value().component, key, value);
    }
    said = "resting values " + Json2(p) + " " + Json3(r) + " " + Json3(s);
  } else {
    const char* member = tween->list == "in" ? "inTweens" : tween->list == "out" ? "outTweens" : "tweens";
    std::vector<UITween>* list = nullptr;
    if (tweener && tween->list == "in") list = &tweener->inTweens;
    if (tweener && tween->list == "out") list = &tweener->outTweens;
    if (container && tween->list == "tweens") list = &container->tweens;
    if (!list)
      return Error{"--tween " + tween->list + ": a " + typeName + " has " +
                   (tweener ? "the lists \"in\" and \"out\"" : "the one list \"tweens\"")};
    if (tween->index < 0 || static_cast<std::size_t>(tween->index) >= list->size())
      return Error{display + ": " + member + " of \"" + object + "\" has no tween " + std::to_string(tween->index)};
    if (tweener) tweener->PointTweensAtOwnRect();
    else container->PointTweensAtOwnRect();
    auto [key, value] = CaptureInto((*list)[static_cast<std::size_t>(tween->index)]);
    const auto tweens = entry.Value().component.Member(edited, member);
    const std::vector<JsonSpan> elements = tweens ? tweens->Elements(edited) : std::vector<JsonSpan>{};
    if (static_cast<std::size_t>(tween->index) >= elements.size())
      return Error{display + ": " + member + " of \"" + object + "\" has no tween " + std::to_string(tween->index)};
    edited = SetJsonMember(edited, elements[static_cast<std::size_t>(tween->index)], key, value);
    said = std::string(member) + "[" + std::to_string(tween->index) + "]." + key + " " + value;
  }
  // An authored file is replaced whole: a kill or a full disk leaves it as it was.
  if (auto written = ReplaceFile(path, edited); !written) return Error{written.ErrorMessage()};
  return display + ": " + object + ": " + said;
}

}  // namespace tiedown
