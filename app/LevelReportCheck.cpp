/*
 * Judges analytics lines one at a time against the state left by the earlier ones, and answers
 * with the first problem it meets or with nothing. `Line` checks the shape, passes over events
 * other than the two level reports, and hands the numbers to `Start` or `Finish`. Those compare
 * them with the last start and change the stored state only once a report has passed, so a
 * rejected line leaves it as it was. Lines must come in file order, because the attempt count and
 * the open flag build on each other.
 */
#include "LevelReportCheck.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace tiedown {
namespace {

using Json = nlohmann::ordered_json;

const std::vector<std::string> kStartKeys{"level", "level_count", "level_loop", "level_random"};
const std::vector<std::string> kFinishKeys{"level", "level_count", "level_loop", "level_random", "result", "time"};

// `ordered_json` keeps the keys as they stood in the text, so comparing the vectors catches a
// wrong order as well as a lacking or extra key.
std::optional<std::string> KeysAre(const Json& parameters, const std::vector<std::string>& keys) {
  std::vector<std::string> found;
  for (auto it = parameters.begin(); it != parameters.end(); ++it) found.push_back(it.key());
  if (found == keys) return std::nullopt;
  std::string listed;
  for (const auto& k : found) listed += (listed.empty() ? "" : ", ") + k;
  return "its parameters are [" + listed + "]";
}

}  // namespace

std::optional<std::string> LevelReportCheck::Line(const std::string& text) {
  // With exceptions turned off, a cut or broken line comes back as discarded instead of throwing.
  const Json line = Json::parse(text, nullptr, false);
  if (line.is_discarded() || !line.is_object()) return "not a whole JSON object: " + text;
  if (!line.contains("event") || !line["event"].is_string() || !line.contains("time") || !line["time"].is_string())
    return "no \"event\" and \"time\" texts: " + text;
  const std::string event = line["event"];
  if (event != "level_start" && event != "level_finish") return std::nullopt;
  if (!line.contains("parameters") || !line["parameters"].is_object()) return event + " without parameters: " + text;
  const Json& p = line["parameters"];
  const bool start = event == "level_start";
  if (auto wrong = KeysAre(p, start ? kStartKeys : kFinishKeys)) return event + ": " + *wrong + ": " + text;
  for (const char* key : {"level", "level_count", "level_loop", "level_random"})
    if (!p[key].is_number_integer()) return event + ": \"" + key + "\" is not a whole number: " + text;
  const int level = p["level"], count = p["level_count"];
  if (start) {
    if (auto wrong = Start(level, count)) return *wrong + ": " + text;
    return std::nullopt;
  }
  if (!p["result"].is_string() || !p["time"].is_number_integer() || p["time"].get<int>() < 0)
    return "level_finish: \"result\" is not a text or \"time\" not a whole number of 0 or more: " + text;
  if (auto wrong = Finish(p["result"], level, count)) return *wrong + ": " + text;
  return std::nullopt;
}

std::optional<std::string> LevelReportCheck::Start(int level, int count) {
  if (open_) return "level_start while the attempt started with level_count " + std::to_string(count_) + " has no level_finish";
  // The first start may carry any count; after attempt 7 only 8 passes.
  if (any_ && count != count_ + 1)
    return "level_start counts attempt " + std::to_string(count) + " after attempt " + std::to_string(count_);
  open_ = any_ = true;
  level_ = restartLevel_ = level;
  count_ = count;
  ++starts_;
  return std::nullopt;
}

std::optional<std::string> LevelReportCheck::Finish(const std::string& result, int level, int count) {
  if (result != "win" && result != "lose" && result != "restart") return "level_finish with result \"" + result + "\"";
  if (!any_) return "level_finish \"" + result + "\" before any level_start";
  if (!open_ && result != "restart") return "level_finish \"" + result + "\" with no attempt open";
  // After a start at level 4, a win must report 5 and a loss 4. A restart with no attempt open
  // reports `restartLevel_`: 5 after that win, 4 after that loss.
  const int expected = result == "win" ? level_ + 1 : (open_ ? level_ : restartLevel_);
  if (level != expected || count != count_)
    return "level_finish \"" + result + "\" reports level " + std::to_string(level) + " and attempt " +
           std::to_string(count) + " (expected level " + std::to_string(expected) + ", attempt " + std::to_string(count_) + ")";
  if (result == "win") {
    ++wins_;
    restartLevel_ = level;
  }
  open_ = false;
  lastResult_ = result;
  return std::nullopt;
}

}  // namespace tiedown
