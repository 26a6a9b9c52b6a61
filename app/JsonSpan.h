#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiedown {

/// Where one JSON value sits in a document's text, as [begin, end) byte offsets. Authoring
/// tools edit scene files through these so that a change touches only the values it means to
/// and the hand-made layout of the rest of the file survives.
struct JsonSpan {
  std::size_t begin = 0;
  std::size_t end = 0;

  std::string_view In(std::string_view text) const { return text.substr(begin, end - begin); }

  /// The span of the whole document's one value; nothing when the text is not well-formed
  /// JSON (nlohmann parses it for the meaning; this only finds the places).
  static std::optional<JsonSpan> Document(std::string_view text);
  /// The value of member `key` of the object at this span; nothing when absent or not an object.
  std::optional<JsonSpan> Member(std::string_view text, std::string_view key) const;
  /// The elements of the array at this span, in order; empty when it is not an array.
  std::vector<JsonSpan> Elements(std::string_view text) const;
};

/// Sets member `key` of the object at `object` to the JSON text `value`: the old value's text
/// is replaced, or the member is appended before the closing brace. Returns the new text.
std::string SetJsonMember(std::string_view text, JsonSpan object, std::string_view key, std::string_view value);

}  // namespace tiedown
