/*
 * Keeps the table of registered types and, through it, turns JSON into C++ values and back. A
 * type's TypeInfo is reachable by file name and by C++ type, and carries one read and one write
 * function per field. ReadRecord and WriteRecord run those functions, whose codecs may come back
 * here for a nested record. Readers report problems to the LoadContext, with DescribeJson
 * supplying the short text of the bad value. Types must be registered before anything is read.
 */
#include "platform/assets/ComponentRegistry.h"

#include <cassert>
#include <cmath>

namespace tiedown {

// The result points into `fields`, so it holds only until another field is added to the type. Null
// means no such field.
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
  // Both maps lead to one TypeInfo: byName_ owns it and byType_ borrows it. It sits on the heap,
  // so this pointer and the returned reference stay good when `info` moves into the map.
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
  // typeid gives the dynamic type and the look-up is exact, so an unregistered subclass of a
  // registered component has no name.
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

namespace {

constexpr std::size_t kDescriptionLength = 40;

// Writes `value` as JSON text until `out` holds more than the description can show: a list of
// a million entries costs no more than a short one, and nesting costs one call per character.
void DescribeInto(const Json& value, std::string& out) {
  if (out.size() > kDescriptionLength) return;
  if (value.is_array() || value.is_object()) {
    const bool array = value.is_array();
    out += array ? '[' : '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() <= kDescriptionLength; ++it) {
      if (!first) out += ',';
      first = false;
      if (!array) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
      DescribeInto(*it, out);
    }
    out += array ? ']' : '}';
  } else if (value.is_string()) {
    // Long strings are cut before they are escaped; the cut may split a character, which the
    // replacement mode of dump() turns into U+FFFD instead of an exception.
    const std::string& text = value.get_ref<const std::string&>();
    // One byte more than the limit is kept on purpose: 41 bytes and two quotes exceed 40, which
    // tells DescribeJson to shorten the text and add the dots.
    out += Json(text.substr(0, kDescriptionLength + 1)).dump(-1, ' ', false, Json::error_handler_t::replace);
  } else {
    out += value.dump();
  }
}

}  // namespace

std::string DescribeJson(const Json& value) {
  if (value.is_object()) return "an object";
  if (value.is_null()) return "null";
  std::string text;
  DescribeInto(value, text);
  if (text.size() > kDescriptionLength) {
    // Leaves room for the dots: 40 - 3 = 37. text[cut] is the first byte dropped; if a two-byte
    // character fills bytes 36 and 37, text[37] is a continuation byte, so cut steps back to 36
    // and the whole character goes.
    std::size_t cut = kDescriptionLength - 3;
    // Never end inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "...";
  }
  return text;
}

bool ReadFloat(const Json& value, float& out, LoadContext& context) {
  if (!value.is_number()) {
    context.Fail("expected a number, got " + DescribeJson(value));
    return false;
  }
  const double d = value.get<double>();
  // Written as a negated "less than" so that NaN, which fails every comparison, is refused too.
  // 3.4e38 passes and 1e39 does not.
  if (!(std::abs(d) < kFloatRoundingLimit)) {
    context.Fail("number " + DescribeJson(value) + " is beyond the range of a float");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// The shape is checked in full before any number is converted, so a wrong length or type is
// reported at the array itself, while a number too large is reported at its index. In that case
// the earlier entries of `out` are already written: [1, 1e39] sets out[0] and then fails.
bool ReadNumbers(const Json& value, float* out, std::size_t n, const char* shape, LoadContext& context) {
  bool ok = value.is_array() && value.size() == n;
  for (std::size_t i = 0; ok && i < n; ++i) ok = value[i].is_number();
  if (!ok) {
    context.Fail(std::string("expected ") + shape + ", got " + DescribeJson(value));
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    LoadContext::Scope scope(context, i);
    if (!ReadFloat(value[i], out[i], context)) return false;
  }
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
  // Splits at the first slash: "#door/Hinge" gives "door" and "Hinge". For "#door", slash is npos,
  // so the substr above takes the whole text and the type stays empty.
  typeName = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  return true;
}

void ReadRecord(void* record, std::type_index type, const Json& value, LoadContext& context) {
  const TypeInfo* info = context.Registry().Find(type);
  assert(info && "a record type used as a field is not registered: add registry.Record<T>(name)");
  if (!info) return context.Fail("record type is not registered");
  if (!value.is_object()) return context.Fail("expected an object (" + info->name + "), got " + DescribeJson(value));
  // Only keys present in the file are read; other fields keep what the record already holds.
  for (auto it = value.begin(); it != value.end() && !context.Failed(); ++it) {
    const FieldInfo* field = info->FindField(it.key());
    LoadContext::Scope scope(context, it.key());
    if (!field) return context.Fail("unknown field \"" + it.key() + "\" of " + info->name);
    field->read(record, it.value(), context);
  }
}

Json WriteRecord(const void* record, std::type_index type, const ComponentRegistry& registry) {
  const TypeInfo* info = registry.Find(type);
  // Yields JSON null. Builder::Field writes a default through here at registration, so a record
  // has to be registered before a type with a field of it, or that default is recorded as null.
  if (!info) return nullptr;
  Json out = Json::object();
  for (const FieldInfo& f : info->fields) out[f.name] = f.write(record, registry);
  return out;
}

void CheckEnumValue(std::type_index type, std::int64_t value, LoadContext& context) {
  const EnumInfo* info = context.Registry().FindEnum(type);
  // An enumeration that was not registered passes without a warning.
  if (info && !info->NameOf(value))
    context.Warn(std::to_string(value) + " names no member of " + info->name + "; kept as a number");
}

// The first match in component order wins. `typeName` must not be empty, since NameOf gives an
// empty name for an unregistered component and would match it; the reference codec handles the
// empty case itself. The second test lets "Transform" find the object's transform even when it is
// registered under another name, as a UIRect may be.
Component* FindComponentNamed(const SceneObject& object, const std::string& typeName,
                              const ComponentRegistry& registry) {
  for (const auto& c : object.Components()) {
    if (registry.NameOf(*c) == typeName) return c.get();
    if (typeName == "Transform" && c.get() == &object.GetTransform()) return c.get();
  }
  return nullptr;
}

}  // namespace tiedown
