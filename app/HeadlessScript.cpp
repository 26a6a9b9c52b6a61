/*
 * Turns JSON text into a list of typed steps and back again. Load reads the text, ParseText makes
 * a document of it, Parse walks its array and ParseStep builds each step, handing pointer values
 * to ParsePointer. The first error ends the parse, so a caller gets a whole script or none.
 * Context is put in front of a message as it passes up: the step's name, then its place, then the
 * file. ToJson mirrors ParseStep, so a new kind needs a branch in both.
 */
#include "HeadlessScript.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/assets/TextFile.h"

namespace tiedown {
namespace {

// Both unknown-step errors print this list, and nothing ties it to the branches of ParseStep: a
// step added there must be added here by hand.
constexpr const char* kStepNames =
    "frames, seconds, pointerDown, pointerMove, pointerUp, click, keyDown, keyUp, send, screenshot, appPause, appResume, "
    "quit";

// Works on a copy of the step, whose kind the caller has set, and fills one of two fields: object
// for a name, at for a point. An empty name is refused, so a parsed pointer step has exactly one
// target.
Result<ScriptStep> ParsePointer(ScriptStep step, const Json& value) {
  if (value.is_string() && !value.get<std::string>().empty()) {
    step.object = value.get<std::string>();
    return step;
  }
  if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
    const double x = value[0].get<double>(), y = value[1].get<double>();
    // Compared as doubles before the casts, since converting a double beyond float's range is
    // undefined behaviour. Written as a negated "less than" so that a NaN, which fails both
    // comparisons, is refused too.
    if (!(std::abs(x) < kFloatRoundingLimit && std::abs(y) < kFloatRoundingLimit))
      return Error{"the point " + DescribeJson(value) + " is beyond the range of a float"};
    step.at = Vec2(static_cast<float>(x), static_cast<float>(y));
    return step;
  }
  return Error{"expected [x, y] or an object name, got " + DescribeJson(value)};
}

Result<ScriptStep> ParseStep(const Json& entry, std::string where) {
  using Kind = ScriptStep::Kind;
  ScriptStep step;
  step.where = std::move(where);
  if (entry.is_string()) {
    const std::string& name = entry.get_ref<const std::string&>();
    if (name == "appPause") step.kind = Kind::AppPause;
    else if (name == "appResume") step.kind = Kind::AppResume;
    else if (name == "quit") step.kind = Kind::Quit;
    else return Error{"unknown step \"" + name + "\"; steps are " + kStepNames};
    return step;
  }
  // Exactly one key, so begin() below is the whole step and two actions cannot share an entry that
  // would not say which runs first.
  if (!entry.is_object() || entry.size() != 1)
    return Error{"a step is an object with one key (or \"appPause\", \"appResume\", \"quit\"), got " +
                 DescribeJson(entry)};
  const std::string& name = entry.begin().key();
  const Json& value = entry.begin().value();
  if (name == "frames") {
    // Checked in the JSON's own width, before it is narrowed to the frame count's.
    const bool fits = value.is_number_unsigned() ? std::in_range<int>(value.get<std::uint64_t>())
                                                 : value.is_number_integer() && std::in_range<int>(value.get<std::int64_t>());
    // Parsed text gives an unsigned integer and a count from ToJson a signed one, hence the two
    // tests above. 3000000000 fails in_range, and 30.0 is a float, so it fits neither. The int64
    // read waits for the test of fits, when the value is known to be within int.
    if (!fits || value.get<std::int64_t>() < 0)
      return Error{"frames: expected a whole number from 0 to " + std::to_string(std::numeric_limits<int>::max()) +
                   ", got " + DescribeJson(value)};
    step.kind = Kind::Frames;
    step.frames = static_cast<int>(value.get<std::int64_t>());
    return step;
  }
  if (name == "seconds") {
    if (!value.is_number() || value.get<double>() < 0)
      return Error{"seconds: expected a number of 0 or more, got " + DescribeJson(value)};
    step.kind = Kind::Seconds;
    step.seconds = value.get<double>();
    return step;
  }
  if (name == "keyDown" || name == "keyUp") {
    if (!value.is_string() || value.get<std::string>().empty())
      return Error{name + ": expected a key name, got " + DescribeJson(value)};
    step.kind = name == "keyDown" ? Kind::KeyDown : Kind::KeyUp;
    step.key = value.get<std::string>();
    return step;
  }
  if (name == "screenshot") {
    if (!value.is_string() || value.get<std::string>().empty())
      return Error{"screenshot: expected the name of a PNG file, got " + DescribeJson(value)};
    step.kind = Kind::Screenshot;
    step.file = value.get<std::string>();
    return step;
  }
  if (name == "send") {
    // Checked against the bus's own members now, so a misspelt message stops the script
    // before anything runs.
    if (value.is_string()) {
      for (const auto& member : EnumTable<Message>::members) {
        if (value.get_ref<const std::string&>() != member.name) continue;
        step.kind = Kind::Send;
        step.message = member.value;
        return step;
      }
    }
    return Error{"send: expected the name of a message, such as \"StartRide\", got " + DescribeJson(value)};
  }
  // The kind is settled before the value is looked at, so a misspelt step is reported as unknown
  // whatever its value.
  if (name == "pointerDown") step.kind = Kind::PointerDown;
  else if (name == "pointerMove") step.kind = Kind::PointerMove;
  else if (name == "pointerUp") step.kind = Kind::PointerUp;
  else if (name == "click") step.kind = Kind::Click;
  else return Error{"unknown step \"" + name + "\"; steps are " + kStepNames};
  auto pointer = ParsePointer(step, value);
  if (!pointer) return Error{name + ": " + pointer.ErrorMessage()};
  return pointer;
}

}  // namespace

Json ScriptStep::ToJson() const {
  const ScriptStep& step = *this;
  // A point wins over a name. Floats widen to double exactly, so reading the point back gives the
  // same floats.
  auto target = [&]() -> Json {
    if (step.at) return Json::array({step.at->x, step.at->y});
    return step.object;
  };
  switch (step.kind) {
    case Kind::Frames: return {{"frames", step.frames}};
    case Kind::Seconds: return {{"seconds", step.seconds}};
    case Kind::PointerDown: return {{"pointerDown", target()}};
    case Kind::PointerMove: return {{"pointerMove", target()}};
    case Kind::PointerUp: return {{"pointerUp", target()}};
    case Kind::Click: return {{"click", target()}};
    case Kind::KeyDown: return {{"keyDown", step.key}};
    case Kind::KeyUp: return {{"keyUp", step.key}};
    case Kind::Send:
      for (const auto& member : EnumTable<Message>::members)
        if (member.value == step.message) return {{"send", std::string(member.name)}};
      return {{"send", static_cast<int>(step.message)}};
    case Kind::Screenshot: return {{"screenshot", step.file}};
    case Kind::AppPause: return "appPause";
    case Kind::AppResume: return "appResume";
    case Kind::Quit: return "quit";
  }
  return nullptr;
}

Json HeadlessScript::ToJson() const {
  Json list = Json::array();
  for (const ScriptStep& step : steps) list.push_back(step.ToJson());
  return Json{{"steps", std::move(list)}};
}

Result<HeadlessScript> HeadlessScript::Parse(const Json& document, const std::string& file) {
  // contains must come before the lookup: operator[] on a const document needs the key to be
  // there.
  if (!document.is_object() || !document.contains("steps") || !document["steps"].is_array())
    return Error{file + ": expected {\"steps\": [...]}"};
  // Keys such as "$note" are let through unread; a stray "step" beside "steps" is an error.
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "steps" && !it.key().starts_with("$"))
      return Error{file + ": /" + it.key() + ": unknown key; a script holds \"steps\""};
  HeadlessScript script;
  const Json& steps = document["steps"];
  for (std::size_t i = 0; i < steps.size(); ++i) {
    std::string where = "/steps/" + std::to_string(i);
    auto step = ParseStep(steps[i], where);
    if (!step) return Error{file + ": " + where + ": " + step.ErrorMessage()};
    script.steps.push_back(std::move(step).Value());
  }
  return script;
}

Result<HeadlessScript> HeadlessScript::ParseText(const std::string& text, const std::string& file) {
  auto document = ParseJson(text, file);
  if (!document) return Error{document.ErrorMessage()};
  return Parse(document.Value(), file);
}

Result<HeadlessScript> HeadlessScript::Load(const std::string& path) {
  auto text = ReadTextFile(path, path);
  if (!text) return Error{text.ErrorMessage()};
  return ParseText(text.Value(), path);
}

}  // namespace tiedown
