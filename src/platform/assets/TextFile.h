#pragma once

#include <filesystem>
#include <string>

#include "platform/assets/FieldCodec.h"
#include "platform/base/Result.h"

namespace tiedown {

/// The whole file as text; the error names the file and the reason.
Result<std::string> ReadTextFile(const std::filesystem::path& path, const std::string& displayName);
/// Parses JSON text; the error names the file and where the text breaks.
Result<Json> ParseJson(const std::string& text, const std::string& displayName);

}  // namespace tiedown
