#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <variant>
#include <vector>

#include <cstdint>

#include "platform/base/TypeKey.h"

namespace tiedown {

/// A value of some enumeration, with the enumeration it belongs to. Any scoped enumeration
/// travels this way, so the bus needs to know none of them (the window and element kinds
/// belong to the interface, which stands on the bus, not under it).
class EnumValue {
 public:
  template <class E>
    requires std::is_enum_v<E>
  EnumValue(E value) : type_(TypeKey<E>()), value_(static_cast<std::int64_t>(value)) {}

  /// True when the value belongs to enumeration E.
  template <class E>
  bool Is() const {
    return type_ == TypeKey<E>();
  }
  template <class E>
  E As() const {
    return static_cast<E>(value_);
  }

 private:
  const void* type_;
  std::int64_t value_;
};

/// The typed values that travel with a message. Each entry keeps its own type, so a
/// `WindowType` never reads as an integer, a bool or another enumeration. An entry may be
/// empty; lookups skip it.
class MessageParameters {
 public:
  using Value = std::variant<std::monostate, bool, std::int32_t, float, EnumValue>;

  MessageParameters() = default;
  MessageParameters(std::initializer_list<Value> values) : values_(values) {}

  /// The one list that every sender without parameters passes.
  static const MessageParameters& Empty();

  void Add(Value value) { values_.push_back(value); }
  void AddEmpty() { values_.emplace_back(std::monostate{}); }
  std::size_t Count() const { return values_.size(); }
  const Value& At(std::size_t i) const { return values_.at(i); }
  const std::vector<Value>& Values() const { return values_; }

 private:
  std::vector<Value> values_;
};

/// The `index`-th value of type T, counting only values of that type from 0; T's default
/// (false, the enumeration's 0 member) when there are fewer. Never fails.
template <class T>
T Get(const MessageParameters& parameters, int index) {
  static_assert(std::is_enum_v<T> || std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
                    std::is_same_v<T, float>,
                "Get<T>: messages carry bool, int32, float and enumerations; add the type to MessageParameters::Value");
  int match = -1;
  for (const auto& value : parameters.Values()) {
    if constexpr (std::is_enum_v<T>) {
      const EnumValue* v = std::get_if<EnumValue>(&value);
      if (v && v->Is<T>() && ++match == index) return v->As<T>();
    } else if (const T* v = std::get_if<T>(&value)) {
      if (++match == index) return *v;
    }
  }
  return T{};
}

}  // namespace tiedown
