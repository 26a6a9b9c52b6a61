/*
 * Turns text from a JSON file, environment variables and command-line overrides into checked ad
 * SDK settings. One table ties each setting's name to a pointer to its member, and the lookup, the
 * list of names and the environment pass all walk it. `Gather` applies the sources in turn to one
 * object, so a later source overwrites an earlier one. Scalar values from each source end in
 * `Set`, which stores the value or returns an error that is then logged as a warning.
 */
#include "platform/localads/LocalAdSdkSettings.h"

#include <cmath>
#include <variant>

#include "platform/assets/TextFile.h"
#include "platform/base/NumberText.h"
#include "platform/log/Log.h"
#include "platform/log/LogText.h"

namespace tiedown {
namespace {

// The alternative held in `member` decides how `Set` parses the text, so a setting of a new type
// needs an alternative here and a branch there.
struct Setting {
  const char* name;
  std::variant<bool LocalAdSdkSettings::*, float LocalAdSdkSettings::*, int LocalAdSdkSettings::*,
               std::uint64_t LocalAdSdkSettings::*>
      member;
  /// Upper bound for floats (fill rate); lower bound is always 0.
  float max = INFINITY;
};

// Row order is the order of `Names` and of the environment pass. A field without a row here cannot
// be set by name from any source.
const Setting kSettings[] = {
    {"consentRulesApply", &LocalAdSdkSettings::consentRulesApply},
    {"startDelay", &LocalAdSdkSettings::startDelay},
    {"fillRate", &LocalAdSdkSettings::fillRate, 1.0f},
    {"loadLatency", &LocalAdSdkSettings::loadLatency},
    {"interstitialLoadFailures", &LocalAdSdkSettings::interstitialLoadFailures},
    {"rewardedLoadFailures", &LocalAdSdkSettings::rewardedLoadFailures},
    {"interstitialDisplayFailures", &LocalAdSdkSettings::interstitialDisplayFailures},
    {"rewardedDisplayFailures", &LocalAdSdkSettings::rewardedDisplayFailures},
    {"interstitialCloseDelay", &LocalAdSdkSettings::interstitialCloseDelay},
    {"rewardedDuration", &LocalAdSdkSettings::rewardedDuration},
    {"autoClose", &LocalAdSdkSettings::autoClose},
    {"seed", &LocalAdSdkSettings::seed},
};

const Setting* FindSetting(std::string_view name) {
  for (const Setting& s : kSettings)
    if (name == s.name) return &s;
  return nullptr;
}

Error UnknownSetting(std::string_view name) { return Error{"no ad SDK setting is called " + QuoteForLog(name)}; }

// Scalars only: a number's or a switch's own text is short, while a list or an object could
// be any size, so it is named by its kind and never written out.
Result<void> SetFromJson(LocalAdSdkSettings& settings, const std::string& name, const Json& value) {
  if (value.is_string()) return settings.Set(name, value.get_ref<const std::string&>());
  // `dump` turns the value back into text, so JSON values meet the same checks as environment
  // text; a JSON 1 for a switch arrives as "1" and turns it on.
  if (value.is_number() || value.is_boolean()) return settings.Set(name, value.dump());
  // Tested before the kind, so a misspelt name that holds a list is reported as unknown.
  if (!FindSetting(name)) return UnknownSetting(name);
  const char* kind = value.is_null() ? "null" : value.is_array() ? "a list" : "an object";
  return Error{"ad SDK setting " + name + ": expected one value, got " + kind};
}

void ApplySettingsFile(LocalAdSdkSettings& settings, const std::filesystem::path& file, Log& log) {
  std::error_code ec;
  // A missing file is normal and gives no warning. With `ec` a failed check returns false here
  // instead of throwing.
  if (!std::filesystem::exists(file, ec)) return;
  const std::string shown = file.string();
  // The bounded parser: a hand-edited or hostile file is one message naming the place it
  // broke, however deep it nests.
  auto json = ReadJsonFile(file, shown);
  if (!json) {
    log.Warning(json.ErrorMessage() + "; the file is ignored");
    return;
  }
  if (!json.Value().is_object()) {
    log.Warning(shown + ": expected a JSON object of ad SDK settings; the file is ignored");
    return;
  }
  // Entries are applied one by one, so a bad one costs a warning and its neighbours still take
  // effect.
  for (const auto& [name, value] : json.Value().items())
    if (auto set = SetFromJson(settings, name, value); !set) log.Warning(shown + ": " + set.ErrorMessage());
}

}  // namespace

Result<void> LocalAdSdkSettings::Set(std::string_view name, std::string_view value) {
  if (const Setting* found = FindSetting(name)) {
    const Setting& s = *found;
    auto bad = [&](const char* expected) {
      return Error{"ad SDK setting " + std::string(name) + ": expected " + expected + ", got " + QuoteForLog(value)};
    };
    if (auto* b = std::get_if<bool LocalAdSdkSettings::*>(&s.member)) {
      // Only these four spellings count: `True` is refused and the member keeps its earlier value.
      if (value == "true" || value == "1") this->**b = true;
      else if (value == "false" || value == "0") this->**b = false;
      else return bad("true or false");
    } else if (auto* f = std::get_if<float LocalAdSdkSettings::*>(&s.member)) {
      float parsed = 0;
      // NaN compares false with both bounds, so only `isfinite` stops it; infinity would also pass
      // the default `max`. For `fillRate`, 1 is kept and 1.5 refused.
      if (!ParseWholeNumber(value, parsed) || !std::isfinite(parsed) || parsed < 0 || parsed > s.max)
        return bad(s.max == 1.0f ? "a number from 0 to 1" : "a number of 0 or more");
      this->**f = parsed;
    } else if (auto* i = std::get_if<int LocalAdSdkSettings::*>(&s.member)) {
      int parsed = 0;
      if (!ParseWholeNumber(value, parsed) || parsed < 0) return bad("a whole number of 0 or more");
      this->**i = parsed;
    } else if (auto* u = std::get_if<std::uint64_t LocalAdSdkSettings::*>(&s.member)) {
      std::uint64_t parsed = 0;
      if (!ParseWholeNumber(value, parsed)) return bad("a whole number of 0 or more");
      this->**u = parsed;
    }
    return {};
  }
  return UnknownSetting(name);
}

std::vector<std::string> LocalAdSdkSettings::Names() {
  std::vector<std::string> names;
  for (const Setting& s : kSettings) names.emplace_back(s.name);
  return names;
}

std::string LocalAdSdkSettings::EnvironmentName(std::string_view name) {
  std::string out = "TIEDOWN_AD_";
  for (char c : name) {
    // Each capital gets its own underscore, so a name like `adID` would become `AD_I_D`.
    if (c >= 'A' && c <= 'Z') {
      out += '_';
      out += c;
    } else {
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
  }
  return out;
}

LocalAdSdkSettings LocalAdSdkSettings::Gather(const std::filesystem::path& dataDirectory,
                                              const EnvironmentLookup& environment,
                                              const std::vector<std::pair<std::string, std::string>>& overrides,
                                              Log& log) {
  LocalAdSdkSettings settings;
  ApplySettingsFile(settings, dataDirectory / "ad-sdk.json", log);
  // Calling an empty `std::function` throws, so a caller without an environment may pass one and
  // this pass is skipped.
  if (environment) {
    for (const Setting& s : kSettings) {
      const std::string variable = EnvironmentName(s.name);
      if (const char* value = environment(variable.c_str()))
        if (auto set = settings.Set(s.name, value); !set) log.Warning(variable + ": " + set.ErrorMessage());
    }
  }
  // Runs last so overrides win; if a name is repeated, its last valid value stays.
  for (const auto& [name, value] : overrides)
    if (auto set = settings.Set(name, value); !set) log.Warning("--ad-setting: " + set.ErrorMessage());
  return settings;
}

}  // namespace tiedown
