/*
 * Builds the scene objects a JSON document describes, in passes over the same list. Every object
 * is created and its id recorded first, then parents are linked, then components are added and
 * their fields read, and last the deferred reference fix-ups and checks run. The order lets an
 * entry refer to an object that comes later in the list. The shared LoadContext carries ids and
 * the first failure from pass to pass, and a failure keeps the later passes from starting.
 */
#include "platform/assets/internal/ObjectBuilder.h"

#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/assets/ComponentRegistry.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/Scene.h"

namespace tiedown {
namespace {

constexpr std::array kObjectKeys = {"id",       "name",     "tag",   "active",           "parent",    "rect",
                                    "position", "rotation", "scale", "anchoredPosition", "sizeDelta", "anchorMin",
                                    "anchorMax", "pivot",   "components"};
// The keys only UI objects have.
constexpr std::array kRectKeys = {"anchoredPosition", "sizeDelta", "anchorMin", "anchorMax", "pivot"};

bool IsObjectKey(const std::string& key) {
  for (const char* k : kObjectKeys)
    if (key == k) return true;
  return key.starts_with("$");  // "$comment" and the like are for people
}

// A missing key leaves `out` alone, so the caller sets it to the default beforehand. After a
// failure this does nothing, which lets MakeObject call it many times in a row and test Failed()
// once.
template <class T>
void ReadOptional(const Json& object, const char* key, T& out, LoadContext& context) {
  auto it = object.find(key);
  if (it == object.end() || context.Failed()) return;
  LoadContext::Scope scope(context, key);
  FieldCodec<T>::Read(*it, out, context);
}

// Pass 1: the object itself, its transform and its id.
SceneObject* MakeObject(const Json& entry, Scene& scene, LoadContext& context) {
  if (!entry.is_object()) {
    context.Fail("expected an object, got " + DescribeJson(entry));
    return nullptr;
  }
  // Keys are checked before any value is read, so a misspelt optional key is an error instead of
  // silently leaving its default in place.
  for (auto it = entry.begin(); it != entry.end(); ++it)
    if (!IsObjectKey(it.key())) {
      LoadContext::Scope scope(context, it.key());
      context.Fail("unknown key \"" + it.key() + "\" of an object");
      return nullptr;
    }
  std::string id, name, tag;
  bool active = true, rect = false;
  ReadOptional(entry, "id", id, context);
  ReadOptional(entry, "name", name, context);
  ReadOptional(entry, "tag", tag, context);
  ReadOptional(entry, "active", active, context);
  ReadOptional(entry, "rect", rect, context);
  Vec3 position{}, rotation{}, scale = Vec3::One();
  // A fresh UIRect supplies the defaults, so keys left out of the file give the values a new
  // UIRect has.
  const UIRect defaults;
  Vec2 anchored = defaults.AnchoredPosition(), sizeDelta = defaults.SizeDelta();
  Vec2 anchorMin = defaults.AnchorMin(), anchorMax = defaults.AnchorMax(), pivot = defaults.Pivot();
  ReadOptional(entry, "position", position, context);
  ReadOptional(entry, "rotation", rotation, context);
  ReadOptional(entry, "scale", scale, context);
  ReadOptional(entry, "anchoredPosition", anchored, context);
  ReadOptional(entry, "sizeDelta", sizeDelta, context);
  ReadOptional(entry, "anchorMin", anchorMin, context);
  ReadOptional(entry, "anchorMax", anchorMax, context);
  ReadOptional(entry, "pivot", pivot, context);
  // The scene is not touched until all values are read and the checks below have passed, so a
  // refused entry leaves no object behind. Objects made from earlier entries stay in the scene.
  if (context.Failed()) return nullptr;
  // The presence of the key is what counts: a pivot equal to the default is refused as well on an
  // object without "rect": true.
  if (!rect)
    for (const char* key : kRectKeys)
      if (entry.contains(key)) {
        LoadContext::Scope scope(context, key);
        context.Fail("only UI objects (\"rect\": true) have anchors, a pivot, an anchored position and a size");
        return nullptr;
      }
  // An empty id counts as none: it is not recorded, any number of objects may lack one, and no
  // reference can reach them.
  if (!id.empty() && context.FindObjectId(id)) {
    LoadContext::Scope scope(context, "id");
    context.Fail("duplicate id \"" + id + "\"");
    return nullptr;
  }

  // An object with id "door" and no name is called "door"; with neither it is called "Object". It
  // starts without a parent, because the parent may not exist yet.
  SceneObject& object = scene.CreateObject(name.empty() ? (id.empty() ? "Object" : id) : name, nullptr, rect);
  object.SetTag(tag);
  object.SetActive(active);
  Transform& t = object.GetTransform();
  t.SetLocalPosition(position);
  t.SetLocalEulerAngles(rotation);
  t.SetLocalScale(scale);
  if (auto* r = dynamic_cast<UIRect*>(&t)) {
    r->SetAnchoredPosition(anchored);
    r->SetSizeDelta(sizeDelta);
    r->SetAnchorMin(anchorMin);
    r->SetAnchorMax(anchorMax);
    r->SetPivot(pivot);
  }
  if (!id.empty()) context.AddObjectId(id, object);
  return &object;
}

// Pass 2: parents by id, refusing cycles.
void LinkParents(const Json& entries, const std::vector<SceneObject*>& built, Transform* root,
                 std::vector<SceneObject*>& roots, LoadContext& context) {
  std::unordered_map<SceneObject*, SceneObject*> parentOf;
  for (std::size_t i = 0; i < built.size() && !context.Failed(); ++i) {
    LoadContext::Scope objectScope(context, i);
    auto it = entries[i].find("parent");
    if (it == entries[i].end() || it->is_null()) continue;
    LoadContext::Scope scope(context, "parent");
    std::string id, typeName;
    if (!ParseReference(*it, id, typeName, context)) return;
    if (!typeName.empty()) return context.Fail("a parent is an object (\"#id\"), not a component");
    SceneObject* parent = context.FindObjectId(id);
    if (!parent) return context.Fail("no object with id \"" + id + "\" in this file");
    parentOf[built[i]] = parent;
  }
  for (std::size_t i = 0; i < built.size() && !context.Failed(); ++i) {
    // Follows the parents upwards from each object. With a under b and b under a, starting at a:
    // seen is {a}, b is added, then a is met again and refused. An object that is its own parent
    // fails at the first step. The error goes to the first object in the list whose chain runs
    // into a loop, even if it only hangs below one.
    std::unordered_set<SceneObject*> seen{built[i]};
    for (auto p = parentOf.find(built[i]); p != parentOf.end(); p = parentOf.find(p->second)) {
      if (!seen.insert(p->second).second) {
        LoadContext::Scope objectScope(context, i);
        LoadContext::Scope scope(context, "parent");
        return context.Fail("parent chain of \"" + built[i]->Name() + "\" loops back on itself");
      }
    }
  }
  if (context.Failed()) return;
  for (SceneObject* object : built) {
    auto p = parentOf.find(object);
    if (p != parentOf.end()) {
      object->GetTransform().SetParent(&p->second->GetTransform(), false);
    } else {
      // Roots are the objects without a parent in the file. They are returned as roots even when
      // they are placed under the given `root`.
      roots.push_back(object);
      if (root) object->GetTransform().SetParent(root, false);
    }
  }
}

// Pass 3: components with their fields, in file order.
void AddComponents(const Json& entry, SceneObject& object, LoadContext& context) {
  auto list = entry.find("components");
  if (list == entry.end()) return;
  LoadContext::Scope listScope(context, "components");
  if (!list->is_array()) return context.Fail("expected a list of components, got " + DescribeJson(*list));
  for (std::size_t j = 0; j < list->size() && !context.Failed(); ++j) {
    LoadContext::Scope scope(context, j);
    const Json& c = (*list)[j];
    if (!c.is_object()) return context.Fail("expected a component object, got " + DescribeJson(c));
    auto typeIt = c.find("type");
    if (typeIt == c.end() || !typeIt->is_string()) return context.Fail("a component needs a \"type\" string");
    const TypeInfo* info = context.Registry().Find(typeIt->get<std::string>());
    // A record type is registered too but has no create function, so its name is refused here like
    // an unknown one.
    if (!info || !info->IsComponent()) {
      LoadContext::Scope typeScope(context, "type");
      return context.Fail("unknown component type \"" + typeIt->get<std::string>() + "\"");
    }
    std::unique_ptr<Component> component = info->create();
    // The field functions cast this pointer straight back to the registered type, so it has to
    // come from objectOf; the address of the Component base could differ. Moving the unique_ptr
    // later does not move the component, so the address stays valid in the deferred calls.
    void* reflected = info->objectOf(*component);
    for (auto it = c.begin(); it != c.end() && !context.Failed(); ++it) {
      // "type" has been used already and is not a field. Fields the file leaves out keep the
      // values the fresh component was created with.
      if (it.key() == "type" || it.key().starts_with("$")) continue;
      LoadContext::Scope fieldScope(context, it.key());
      const FieldInfo* field = info->FindField(it.key());
      if (!field) return context.Fail("unknown field \"" + it.key() + "\" of " + info->name);
      field->read(reflected, it.value(), context);
    }
    // Deferred behind the component's own reference fix-ups, so the check sees them resolved;
    // the component is owned by the object from here on, so the address stays good.
    if (info->check && !context.Failed())
      context.Defer([check = info->check, reflected](LoadContext& later) { check(reflected, later); });
    // Added even after a failure so that reference fix-ups never point into a freed component.
    object.AddComponent(std::move(component));
  }
}

}  // namespace

// Returns the roots in file order. The list is already filled when components are read, so a
// non-empty result does not mean success: the caller has to ask context.Failed().
std::vector<SceneObject*> BuildObjects(const Json& document, Scene& scene, Transform* parent, LoadContext& context) {
  std::vector<SceneObject*> built, roots;
  if (!document.is_object()) {
    context.Fail("expected an object with \"objects\", got " + DescribeJson(document));
    return roots;
  }
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "objects" && !it.key().starts_with("$")) {
      LoadContext::Scope scope(context, it.key());
      context.Fail("unknown key \"" + it.key() + "\"; a file holds \"objects\"");
      return roots;
    }
  auto objects = document.find("objects");
  // Entered before the test, so that a missing list is reported at "/objects" too.
  LoadContext::Scope objectsScope(context, "objects");
  if (objects == document.end() || !objects->is_array()) {
    context.Fail("expected a list of objects");
    return roots;
  }
  for (std::size_t i = 0; i < objects->size() && !context.Failed(); ++i) {
    LoadContext::Scope scope(context, i);
    if (SceneObject* o = MakeObject((*objects)[i], scene, context)) built.push_back(o);
  }
  if (!context.Failed()) LinkParents(*objects, built, parent, roots, context);
  for (std::size_t i = 0; i < built.size() && !context.Failed(); ++i) {
    LoadContext::Scope scope(context, i);
    AddComponents((*objects)[i], *built[i], context);
  }
  // Runs last, when all objects and components exist, so a reference can reach a component of a
  // later entry.
  if (!context.Failed()) context.RunFixups();
  return roots;
}

}  // namespace tiedown
