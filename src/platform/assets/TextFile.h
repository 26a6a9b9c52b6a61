#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/assets/FieldCodec.h"
#include "platform/base/Result.h"

namespace tiedown {

/// Deepest nesting of arrays and objects that ParseJson accepts (the outermost value is level
/// 1). Authored files need a handful of levels; the bound keeps every later walk over a
/// document (messages, copies, teardown) shallow whatever a file holds.
inline constexpr std::size_t kMaxJsonDepth = 256;

/// The whole file as text; the error names the file and the reason.
Result<std::string> ReadTextFile(const std::filesystem::path& path, const std::string& displayName);
/// Parses JSON text: the one parser for every JSON file the game reads. Any failure (broken
/// text, a number beyond the range of a double, nesting deeper than kMaxJsonDepth) gives
/// "<displayName>: <JSON pointer of the value being read>: invalid JSON: <cause>".
Result<Json> ParseJson(const std::string& text, const std::string& displayName);
/// Reads and parses a JSON file, with the errors of both.
Result<Json> ReadJsonFile(const std::filesystem::path& path, const std::string& displayName);

}  // namespace tiedown
