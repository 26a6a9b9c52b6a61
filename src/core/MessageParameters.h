#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <variant>
#include <vector>

#include "ui/UIElementType.h"
#include "ui/WindowType.h"

namespace tiedown {

/// The typed values that travel with a message. Each entry keeps its own type, so a
/// `WindowType` never reads as an integer, a bool or another enumeration. An entry may be
/// empty; lookups skip it.
class MessageParameters {
 public:
  using Value = std::variant<std::monostate, bool, std::int32_t, float, WindowType, UIElementType>;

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
  static_assert(std::is_constructible_v<MessageParameters::Value, T> && !std::is_same_v<T, std::monostate>,
                "Get<T>: T is not a type that messages carry; add it to MessageParameters::Value");
  int match = -1;
  for (const auto& value : parameters.Values()) {
    if (const T* v = std::get_if<T>(&value)) {
      if (++match == index) return *v;
    }
  }
  return T{};
}

}  // namespace tiedown
