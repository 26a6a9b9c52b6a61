#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/base/EnumTable.h"
#include "platform/assets/FieldCodec.h"

namespace tiedown {

/// One reflected field: its file name, type, the value a fresh object has, and how to read
/// and write it on an object of the owning type.
struct FieldInfo {
  std::string name;
  std::string typeName;
  Json defaultValue;
  std::function<void(void* object, const Json& value, LoadContext& context)> read;
  std::function<Json(const void* object, const ComponentRegistry& registry)> write;
};

/// A registered component or record type.
struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  /// Components only: makes a fresh one, and finds the reflected object in a component.
  std::function<std::unique_ptr<Component>()> create;
  std::function<void*(Component&)> objectOf;
  std::vector<FieldInfo> fields;
  /// Components only, optional: what the values read must hold beyond their types (a number
  /// in its range, a position inside a list, a reference given). It runs once every reference
  /// of the file is resolved and reports a bad value through the context, inside the field's
  /// scope, so the whole file is refused with that one message.
  std::function<void(const void* object, LoadContext& context)> check;

  bool IsComponent() const { return static_cast<bool>(create); }
  const FieldInfo* FindField(const std::string& fieldName) const;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, std::int64_t>> members;
  const std::string* NameOf(std::int64_t value) const;
};

/// Every type the scene files may name, with its reflected fields. Register each type once,
/// before loading; the reflection serves the loader, its error messages and the debug panel.
class ComponentRegistry {
 public:
  template <class T>
  class Builder {
   public:
    Builder(ComponentRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    /// `member` may belong to a base of T. The default is read from a fresh T.
    template <class F, class C>
    Builder& Field(std::string name, F C::*member) {
      static_assert(std::is_base_of_v<C, T>, "Field: the member must belong to T or a base of T");
      FieldInfo field;
      field.name = std::move(name);
      field.typeName = FieldCodec<F>::TypeName();
      field.read = [member](void* object, const Json& value, LoadContext& context) {
        FieldCodec<F>::Read(value, static_cast<T*>(object)->*member, context);
      };
      field.write = [member](const void* object, const ComponentRegistry& registry) {
        return FieldCodec<F>::Write(static_cast<const T*>(object)->*member, registry);
      };
      T fresh{};
      field.defaultValue = FieldCodec<F>::Write(fresh.*member, registry_);
      info_.fields.push_back(std::move(field));
      return *this;
    }

    /// The check of a loaded T (see `TypeInfo::check`); one per type.
    Builder& Check(std::function<void(const T&, LoadContext&)> check) {
      info_.check = [check = std::move(check)](const void* object, LoadContext& context) {
        check(*static_cast<const T*>(object), context);
      };
      return *this;
    }

   private:
    ComponentRegistry& registry_;
    TypeInfo& info_;
  };

  /// A component type the files can place on objects, under `name` (its "type" in files).
  template <class T>
  Builder<T> Component(std::string name) {
    static_assert(std::is_base_of_v<tiedown::Component, T>, "Component<T>: T must derive from Component");
    TypeInfo& info = Add(std::move(name), typeid(T));
    info.create = [] { return std::unique_ptr<tiedown::Component>(std::make_unique<T>()); };
    info.objectOf = [](tiedown::Component& c) -> void* { return static_cast<T*>(&c); };
    return Builder<T>(*this, info);
  }

  /// A plain record type used as a field (an entry of a list, for example).
  template <class T>
  Builder<T> Record(std::string name) {
    return Builder<T>(*this, Add(std::move(name), typeid(T)));
  }

  /// An enumeration, with the members its `EnumTable` lists, so that a value that names
  /// none can be reported.
  template <class E>
  void Enum(std::string name) {
    static_assert(HasDistinctMembers<E>(), "an EnumTable lists a value or a name twice");
    std::vector<std::pair<std::string, std::int64_t>> members;
    for (const EnumMember<E>& member : EnumTable<E>::members)
      members.emplace_back(std::string(member.name), static_cast<std::int64_t>(member.value));
    enums_[typeid(E)] = EnumInfo{std::move(name), std::move(members)};
  }

  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(std::type_index type) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  /// Registered name of a component's type, or empty.
  std::string NameOf(const tiedown::Component& component) const;
  std::vector<std::string> ComponentNames() const;

 private:
  TypeInfo& Add(std::string name, std::type_index type);

  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::map<std::type_index, EnumInfo> enums_;
};

}  // namespace tiedown
