#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Json.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/scene/SceneObject.h"
#include "platform/assets/LoadContext.h"
#include "platform/base/Ref.h"
#include "platform/base/TypeName.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace tiedown {

class ComponentRegistry;

/// Short text of a JSON value for messages: `"fast"`, `12`, `[1,2]`, `an object`.
std::string DescribeJson(const Json& value);

// Registry look-ups the codecs need; defined with the registry.
void ReadRecord(void* record, std::type_index type, const Json& value, LoadContext& context);
Json WriteRecord(const void* record, std::type_index type, const ComponentRegistry& registry);
/// Checks an enumeration value against the registered members; warns when it names none.
void CheckEnumValue(std::type_index type, std::int64_t value, LoadContext& context);
/// The component on `object` registered under `typeName`, or nullptr.
Component* FindComponentNamed(const SceneObject& object, const std::string& typeName,
                              const ComponentRegistry& registry);

/// How one field type is read from and written to scene files. Specialise it for a new field
/// type: `static void Read(const Json&, T&, LoadContext&)` (report problems with
/// `context.Fail`), `static Json Write(const T&, const ComponentRegistry&)` and
/// `static std::string TypeName()`.
///
/// The primary template serves registered records (plain structs described with
/// `ComponentRegistry::Record`) and enumerations (stored by number).
template <class T>
struct FieldCodec {
  static void Read(const Json& value, T& out, LoadContext& context) {
    if constexpr (std::is_enum_v<T>) {
      if (!value.is_number_integer()) return context.Fail("expected a whole number, got " + DescribeJson(value));
      using U = std::underlying_type_t<T>;
      // Values are kept as 64-bit signed numbers by the registry, so larger ones never fit.
      const bool wide = value.is_number_unsigned() && !std::in_range<std::int64_t>(value.get<std::uint64_t>());
      const std::int64_t number = wide ? 0 : value.get<std::int64_t>();
      if (wide || !std::in_range<U>(number))
        return context.Fail("enumeration value " + DescribeJson(value) + " is out of range");
      CheckEnumValue(typeid(T), number, context);
      out = static_cast<T>(static_cast<U>(number));
    } else {
      static_assert(std::is_class_v<T>, "no FieldCodec for this field type: specialise FieldCodec<T>");
      ReadRecord(&out, typeid(T), value, context);
    }
  }
  static Json Write(const T& value, const ComponentRegistry& registry) {
    if constexpr (std::is_enum_v<T>) {
      (void)registry;
      return static_cast<std::int64_t>(value);
    } else {
      return WriteRecord(&value, typeid(T), registry);
    }
  }
  static std::string TypeName() { return TypeNameOf<T>(); }
};

template <>
struct FieldCodec<bool> {
  static void Read(const Json& value, bool& out, LoadContext& context) {
    if (!value.is_boolean()) return context.Fail("expected true or false, got " + DescribeJson(value));
    out = value.get<bool>();
  }
  static Json Write(bool value, const ComponentRegistry&) { return value; }
  static std::string TypeName() { return "bool"; }
};

/// Whole numbers of a fixed width, each type taking exactly its own range; a number with a
/// fraction or outside the range is an error. "2.0" counts as whole.
template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct FieldCodec<I> {
  static void Read(const Json& value, I& out, LoadContext& context) {
    if (!value.is_number()) return context.Fail("expected a whole number, got " + DescribeJson(value));
    bool fits = false;
    if (value.is_number_unsigned()) {
      fits = std::in_range<I>(value.get<std::uint64_t>());
      if (fits) out = static_cast<I>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
      fits = std::in_range<I>(value.get<std::int64_t>());
      if (fits) out = static_cast<I>(value.get<std::int64_t>());
    } else {
      const double d = value.get<double>();
      if (d != std::floor(d)) return context.Fail("expected a whole number, got " + DescribeJson(value));
      // Compared as doubles before the conversion, which is undefined for a value out of range.
      // max + 1 is a power of two, so the bound is exact.
      constexpr double low = static_cast<double>(std::numeric_limits<I>::min());
      constexpr double pastHigh = static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
      fits = d >= low && d < pastHigh;
      if (fits) out = static_cast<I>(d);
    }
    if (!fits)
      context.Fail("number " + DescribeJson(value) + " is out of range (" +
                   std::to_string(std::numeric_limits<I>::min()) + " to " +
                   std::to_string(std::numeric_limits<I>::max()) + ")");
  }
  static Json Write(I value, const ComponentRegistry&) { return value; }
  static std::string TypeName() { return sizeof(I) == 8 ? "int64" : "int"; }
};

/// Doubles below this in magnitude round to a finite float; from it on they round to
/// infinity (it is the largest float plus half its step).
inline constexpr double kFloatRoundingLimit = 0x1p128 - 0x1p103;

/// The number as a float; false (after failing) when it is not a number or lies beyond the
/// range of a float.
bool ReadFloat(const Json& value, float& out, LoadContext& context);

template <>
struct FieldCodec<float> {
  static void Read(const Json& value, float& out, LoadContext& context) { ReadFloat(value, out, context); }
  static Json Write(float value, const ComponentRegistry&) { return value; }
  static std::string TypeName() { return "float"; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& value, std::string& out, LoadContext& context) {
    if (!value.is_string()) return context.Fail("expected a string, got " + DescribeJson(value));
    out = value.get<std::string>();
  }
  static Json Write(const std::string& value, const ComponentRegistry&) { return value; }
  static std::string TypeName() { return "string"; }
};

/// Reads an array of exactly `n` numbers into `out`; false (after failing) otherwise.
bool ReadNumbers(const Json& value, float* out, std::size_t n, const char* shape, LoadContext& context);

template <>
struct FieldCodec<Vec2> {
  static void Read(const Json& value, Vec2& out, LoadContext& context) {
    float v[2];
    if (ReadNumbers(value, v, 2, "[x, y]", context)) out = {v[0], v[1]};
  }
  static Json Write(Vec2 v, const ComponentRegistry&) { return Json::array({v.x, v.y}); }
  static std::string TypeName() { return "vec2"; }
};

template <>
struct FieldCodec<Vec3> {
  static void Read(const Json& value, Vec3& out, LoadContext& context) {
    float v[3];
    if (ReadNumbers(value, v, 3, "[x, y, z]", context)) out = {v[0], v[1], v[2]};
  }
  static Json Write(Vec3 v, const ComponentRegistry&) { return Json::array({v.x, v.y, v.z}); }
  static std::string TypeName() { return "vec3"; }
};

template <>
struct FieldCodec<Color> {
  static void Read(const Json& value, Color& out, LoadContext& context) {
    float v[4];
    if (ReadNumbers(value, v, 4, "[r, g, b, a]", context)) out = {v[0], v[1], v[2], v[3]};
  }
  static Json Write(Color c, const ComponentRegistry&) { return Json::array({c.r, c.g, c.b, c.a}); }
  static std::string TypeName() { return "color"; }
};

/// Scene files write a curve as its key list: `[[time, value, inTangent, outTangent], ...]`.
template <>
struct FieldCodec<Curve> {
  static void Read(const Json& value, Curve& out, LoadContext& context);
  static Json Write(const Curve& curve, const ComponentRegistry& registry);
  static std::string TypeName() { return "curve"; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& value, std::vector<T>& out, LoadContext& context) {
    if (!value.is_array()) return context.Fail("expected a list, got " + DescribeJson(value));
    // Sized first: reference fix-ups keep the address of each element until the end of
    // the file, so the list must not move after this.
    out.clear();
    out.resize(value.size());
    for (std::size_t i = 0; i < value.size() && !context.Failed(); ++i) {
      LoadContext::Scope scope(context, i);
      FieldCodec<T>::Read(value[i], out[i], context);
    }
  }
  static Json Write(const std::vector<T>& values, const ComponentRegistry& registry) {
    Json out = Json::array();
    for (const T& v : values) out.push_back(FieldCodec<T>::Write(v, registry));
    return out;
  }
  static std::string TypeName() { return "list of " + FieldCodec<T>::TypeName(); }
};

/// Splits "#id" or "#id/Type"; false (after failing) for anything else.
bool ParseReference(const Json& value, std::string& id, std::string& typeName, LoadContext& context);

/// References to objects and components of the same file: "#objectId" (the object, its
/// transform, or its first component of the field's type) or "#objectId/ComponentType".
/// Resolved after every object of the file exists.
template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& value, Ref<T>& out, LoadContext& context) {
    out.Reset();
    if (value.is_null()) return;
    std::string id, typeName;
    if (!ParseReference(value, id, typeName, context)) return;
    context.Defer([&out, id, typeName](LoadContext& c) {
      SceneObject* object = c.FindObjectId(id);
      if (!object) return c.Fail("no object with id \"" + id + "\" in this file");
      out = Resolve(*object, typeName, c);
    });
  }
  static Json Write(const Ref<T>& ref, const ComponentRegistry&) {
    if (!ref) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
      return "#" + ref->Name();
    } else {
      return "#" + ref->GetSceneObject().Name();
    }
  }
  static std::string TypeName() { return "reference to " + TypeNameOf<T>(); }

 private:
  static Ref<T> Resolve(SceneObject& object, const std::string& typeName, LoadContext& c) {
    if constexpr (std::is_same_v<T, SceneObject>) {
      if (!typeName.empty()) c.Fail("expected a reference to an object (\"#id\"), got one to a component");
      return RefTo(object);
    } else {
      Ref<T> found;
      if (typeName.empty()) {
        found = object.GetComponent<T>();
      } else if (Component* named = FindComponentNamed(object, typeName, c.Registry())) {
        if (auto* typed = dynamic_cast<T*>(named)) found = RefTo<T>(*typed);
        else c.Fail("component " + typeName + " on \"" + object.Name() + "\" is not a " + TypeNameOf<T>());
      }
      if (!found && !c.Failed())
        c.Fail("object \"" + object.Name() + "\" has no " + (typeName.empty() ? TypeNameOf<T>() : typeName));
      return found;
    }
  }
};

/// Assets by path relative to the asset folder, loaded (once) through the asset database.
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
  static void Read(const Json& value, std::shared_ptr<T>& out, LoadContext& context) {
    out.reset();
    if (value.is_null()) return;
    if (!value.is_string()) return context.Fail("expected an asset path, got " + DescribeJson(value));
    if (!context.Assets()) return context.Fail("asset references need an asset folder");
    auto loaded = context.Assets()->template Load<std::remove_const_t<T>>(value.get<std::string>());
    if (!loaded) return context.Fail(loaded.ErrorMessage());
    out = std::move(loaded).Value();
  }
  static Json Write(const std::shared_ptr<T>& asset, const ComponentRegistry&) {
    if (!asset) return nullptr;
    return asset->AssetPath();
  }
  static std::string TypeName() { return "asset " + TypeNameOf<std::remove_const_t<T>>(); }
};

}  // namespace tiedown
