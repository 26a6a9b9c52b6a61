#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace tiedown::test {

/// A JSON Lines file (analytics.jsonl, app-events.jsonl) read back as QA reads it with jq:
/// one object per line, in file order; a line that is not an object fails the test.
inline std::vector<nlohmann::ordered_json> JsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream in(ReadFile(file));
  for (std::string line; std::getline(in, line);) {
    auto parsed = nlohmann::ordered_json::parse(line, nullptr, false);
    EXPECT_TRUE(parsed.is_object()) << file.filename() << ": not a JSON object: " << line;
    lines.push_back(std::move(parsed));
  }
  return lines;
}

}  // namespace tiedown::test
