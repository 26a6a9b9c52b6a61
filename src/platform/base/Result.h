#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace tiedown {

/// A failure that the caller is expected to handle: a bad file, a corrupt save.
struct Error {
  std::string message;
};

/// A value or the error that kept it from being made.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool Ok() const { return state_.index() == 0; }
  explicit operator bool() const { return Ok(); }

  T& Value() & {
    assert(Ok() && "Result::Value() on an error: check Ok() first");
    return std::get<0>(state_);
  }
  const T& Value() const& {
    assert(Ok() && "Result::Value() on an error: check Ok() first");
    return std::get<0>(state_);
  }
  T&& Value() && {
    assert(Ok() && "Result::Value() on an error: check Ok() first");
    return std::get<0>(std::move(state_));
  }
  const std::string& ErrorMessage() const {
    assert(!Ok() && "Result::ErrorMessage() on a value: check Ok() first");
    return std::get<1>(state_).message;
  }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.message)), failed_(true) {}

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }
  const std::string& ErrorMessage() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

}  // namespace tiedown
