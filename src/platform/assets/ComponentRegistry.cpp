#include "platform/assets/ComponentRegistry.h"

#include <cassert>

namespace tiedown {

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const std::string* EnumInfo::NameOf(std::int64_t value) const {
  for (const auto& [memberName, memberValue] : members)
    if (memberValue == value) return &memberName;
  return nullptr;
}

TypeInfo& ComponentRegistry::Add(std::string name, std::type_index type) {
  assert(!byName_.contains(name) && "a type is registered twice under the same name: register each type once");
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo& ref = *info;
  byType_[type] = &ref;
  byName_[std::move(name)] = std::move(info);
  return ref;
}

const TypeInfo* ComponentRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* ComponentRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const tiedown::Component& component) const {
  const TypeInfo* info = Find(typeid(component));
  return info ? info->name : std::string();
}

std::vector<std::string> ComponentRegistry::ComponentNames() const {
  std::vector<std::string> names;
  for (const auto& [name, info] : byName_)
    if (info->IsComponent()) names.push_back(name);
  return names;
}

// --- codec support ---------------------------------------------------------------------

std::string DescribeJson(const Json& value) {
  if (value.is_object()) return "an object";
  if (value.is_null()) return "null";
  std::string text = value.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

bool ReadNumbers(const Json& value, float* out, std::size_t n, const char* shape, LoadContext& context) {
  bool ok = value.is_array() && value.size() == n;
  for (std::size_t i = 0; ok && i < n; ++i) ok = value[i].is_number();
  if (!ok) {
    context.Fail(std::string("expected ") + shape + ", got " + DescribeJson(value));
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = value[i].get<float>();
  return true;
}

bool ParseReference(const Json& value, std::string& id, std::string& typeName, LoadContext& context) {
  if (!value.is_string() || value.get<std::string>().size() < 2 || value.get<std::string>()[0] != '#') {
    context.Fail("expected a reference \"#objectId\" or \"#objectId/ComponentType\", got " + DescribeJson(value));
    return false;
  }
  std::string text = value.get<std::string>().substr(1);
  auto slash = text.find('/');
  id = text.substr(0, slash);
  typeName = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  return true;
}

void ReadRecord(void* record, std::type_index type, const Json& value, LoadContext& context) {
  const TypeInfo* info = context.Registry().Find(type);
  assert(info && "a record type used as a field is not registered: add registry.Record<T>(name)");
  if (!info) return context.Fail("record type is not registered");
  if (!value.is_object()) return context.Fail("expected an object (" + info->name + "), got " + DescribeJson(value));
  for (auto it = value.begin(); it != value.end() && !context.Failed(); ++it) {
    const FieldInfo* field = info->FindField(it.key());
    LoadContext::Scope scope(context, it.key());
    if (!field) return context.Fail("unknown field \"" + it.key() + "\" of " + info->name);
    field->read(record, it.value(), context);
  }
}

Json WriteRecord(const void* record, std::type_index type, const ComponentRegistry& registry) {
  const TypeInfo* info = registry.Find(type);
  if (!info) return nullptr;
  Json out = Json::object();
  for (const FieldInfo& f : info->fields) out[f.name] = f.write(record, registry);
  return out;
}

void CheckEnumValue(std::type_index type, std::int64_t value, LoadContext& context) {
  const EnumInfo* info = context.Registry().FindEnum(type);
  if (info && !info->NameOf(value))
    context.Warn(std::to_string(value) + " names no member of " + info->name + "; kept as a number");
}

Component* FindComponentNamed(const SceneObject& object, const std::string& typeName,
                              const ComponentRegistry& registry) {
  for (const auto& c : object.Components()) {
    if (registry.NameOf(*c) == typeName) return c.get();
    if (typeName == "Transform" && c.get() == &object.GetTransform()) return c.get();
  }
  return nullptr;
}

}  // namespace tiedown
