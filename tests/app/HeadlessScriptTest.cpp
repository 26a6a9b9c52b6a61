/*
 * Checks how script text becomes a list of steps, how steps are written back as JSON, and how bad
 * scripts are refused. A helper turns a step into one line of text, so the reading test can
 * compare a whole script with a list of strings. The round-trip test feeds the written JSON to the
 * parser again and compares both lists step by step, adding exact checks for what that text rounds
 * away. The refusal test runs a table of bad scripts and compares the start of each error message.
 * No game is loaded; the tests work on the parsed data alone.
 */
#include "HeadlessScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tiedown {
namespace {

// One line per step, to compare whole scripts at a glance.
std::string Show(const ScriptStep& step) {
  using Kind = ScriptStep::Kind;
  // Built by appending: GCC 12's optimiser misreads "[" + std::string as an overlapping copy.
  auto target = [&] {
    // A step aims either at a point or at a named object; a point, when present, decides the text.
    if (!step.at) return step.object;
    std::string point = "[";
    // The cast cuts the fraction off towards zero, so 120.75 shows as 120 and 0.5 as 0. Points
    // that differ only in their fraction look the same here.
    point.append(std::to_string(static_cast<int>(step.at->x))).append(",");
    point.append(std::to_string(static_cast<int>(step.at->y))).append("]");
    return point;
  };
  switch (step.kind) {
    case Kind::Frames: return "frames " + std::to_string(step.frames);
    // std::to_string writes six decimals, so 1.5 becomes "1.500000" in the expected lines.
    case Kind::Seconds: return "seconds " + std::to_string(step.seconds);
    case Kind::PointerDown: return "pointerDown " + target();
    case Kind::PointerMove: return "pointerMove " + target();
    case Kind::PointerUp: return "pointerUp " + target();
    case Kind::Click: return "click " + target();
    case Kind::KeyDown: return "keyDown " + step.key;
    case Kind::KeyUp: return "keyUp " + step.key;
    // The message appears as its enum number, so renumbering the messages changes the expected
    // text: StartRide shows as 300.
    case Kind::Send: return "send " + std::to_string(static_cast<int>(step.message));
    case Kind::Screenshot: return "screenshot " + step.file;
    case Kind::AppPause: return "appPause";
    case Kind::AppResume: return "appResume";
    case Kind::Quit: return "quit";
  }
  // Reached only by a kind that has no case above; the mark then shows up in the failed
  // comparison.
  return "?";
}

// Covers both ends of the frame count, zero seconds, and the two ways to write a step: an object
// with one key, or a bare word for steps that take no value.
TEST(HeadlessScriptTest, ReadsEveryKindOfStepAsWritten) {
  auto script = HeadlessScript::ParseText(R"({"$comment": "for people", "steps": [
    {"frames": 0}, {"frames": 2147483647}, {"seconds": 0}, {"seconds": 1.5},
    {"pointerDown": [120, 400]}, {"pointerMove": "Truck"}, {"pointerUp": [-3, 0.5]}, {"click": "Ride"},
    {"keyDown": "D"}, {"keyUp": "E"}, {"send": "StartRide"}, {"screenshot": "shots/ride.png"}, "appPause",
    "appResume", "quit"]})",
                                          "s.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  std::vector<std::string> shown;
  for (const ScriptStep& step : script.Value().steps) shown.push_back(Show(step));
  EXPECT_EQ(shown, (std::vector<std::string>{"frames 0", "frames 2147483647", "seconds 0.000000", "seconds 1.500000",
                                             "pointerDown [120,400]", "pointerMove Truck", "pointerUp [-3,0]",
                                             "click Ride", "keyDown D", "keyUp E", "send 300", "screenshot shots/ride.png",
                                             "appPause", "appResume", "quit"}));
  // The place is a JSON pointer counted from 0, so index 5 is the sixth step, the move to Truck.
  EXPECT_EQ(script.Value().steps[5].where, "/steps/5");
}

// A generated run is saved as a script and replayed: what is written must read back as the
// same steps, fractions of a pixel and message names included.
TEST(HeadlessScriptTest, WrittenStepsReadBackAsTheSameSteps) {
  auto script = HeadlessScript::ParseText(R"({"steps": [
    {"frames": 7}, {"seconds": 0.25}, {"pointerDown": [120.75, -3]}, {"pointerMove": "Truck"}, {"pointerUp": [1, 2]},
    {"click": "Ride"}, {"keyDown": "Escape"}, {"keyUp": "Escape"}, {"send": "DeletaData"}, {"screenshot": "a.png"},
    "appPause", "appResume", "quit"]})",
                                          "s.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  // The JSON value goes straight to the parser without passing through text; the dump below only
  // explains a failure.
  auto again = HeadlessScript::Parse(script.Value().ToJson(), "again.json");
  ASSERT_TRUE(again.Ok()) << again.ErrorMessage() << "\n" << script.Value().ToJson().dump();
  // Must stop the test on a mismatch, because the loop indexes both lists by the first one's size.
  ASSERT_EQ(again.Value().steps.size(), script.Value().steps.size());
  for (std::size_t i = 0; i < script.Value().steps.size(); ++i) {
    const ScriptStep &a = script.Value().steps[i], &b = again.Value().steps[i];
    EXPECT_EQ(Show(b), Show(a));
    EXPECT_EQ(b.at.has_value(), a.at.has_value());
    // The check above does not stop the test, so both points are tested before they are read.
    if (a.at && b.at) {
      // Compared exactly because the shown text drops fractions: 120.75 and 120.25 would both read
      // 120.
      EXPECT_TRUE(a.at->x == b.at->x && a.at->y == b.at->y) << Show(a);
    }
    EXPECT_EQ(b.seconds, a.seconds);
  }
}

TEST(HeadlessScriptTest, MalformedScriptsAreRefusedWithThePlaceAndTheReason) {
  struct Case {
    const char* what;
    // A std::string, since the nesting row builds its text at run time from 300 opening brackets.
    std::string text;
    // Only the beginning of the expected error, so a row can stop before a long list of step names
    // or a deep path ends.
    const char* message;
  };
  // The frame rows sit just outside the accepted range or far beyond it. 4294967297 is 2^32 + 1,
  // which cut to 32 bits would pass as 1, so the range has to be tested before narrowing.
  const Case cases[] = {
      {"unknown top-level key", R"({"steps": [], "step": []})", "s.json: /step: unknown key; a script holds \"steps\""},
      {"no steps", R"({"$comment": "x"})", "s.json: expected {\"steps\": [...]}"},
      {"steps not a list", R"({"steps": {"frames": 1}})", "s.json: expected {\"steps\": [...]}"},
      {"negative seconds", R"({"steps": [{"seconds": -0.5}]})",
       "s.json: /steps/0: seconds: expected a number of 0 or more, got -0.5"},
      {"negative frames", R"({"steps": [{"frames": -1}]})",
       "s.json: /steps/0: frames: expected a whole number from 0 to 2147483647, got -1"},
      {"frames that wrap to 1 in 32 bits", R"({"steps": [{"frames": 4294967297}]})",
       "s.json: /steps/0: frames: expected a whole number from 0 to 2147483647, got 4294967297"},
      {"frames one past the int range", R"({"steps": [{"frames": 2147483648}]})",
       "s.json: /steps/0: frames: expected a whole number from 0 to 2147483647, got 2147483648"},
      {"frames beyond 64 bits", R"({"steps": [{"frames": 1e30}]})",
       "s.json: /steps/0: frames: expected a whole number from 0 to 2147483647, got 1e+30"},
      {"frames with a fraction", R"({"steps": [{"frames": 1.5}]})", "s.json: /steps/0: frames: expected a whole number"},
      {"seconds beyond a double", R"({"steps": [{"frames": 1}, {"seconds": 1e400}]})",
       "s.json: /steps/1/seconds: invalid JSON: number overflow parsing '1e400'"},
      {"point beyond a float", R"({"steps": [{"pointerDown": [1e39, 0]}]})",
       "s.json: /steps/0: pointerDown: the point [1e+39,0] is beyond the range of a float"},
      {"point of one number", R"({"steps": [{"click": [1]}]})",
       "s.json: /steps/0: click: expected [x, y] or an object name, got [1]"},
      {"empty key name", R"({"steps": [{"keyUp": ""}]})", "s.json: /steps/0: keyUp: expected a key name, got \"\""},
      {"a message the bus does not have", R"({"steps": [{"send": "Ride"}]})",
       "s.json: /steps/0: send: expected the name of a message, such as \"StartRide\", got \"Ride\""},
      {"screenshot without a file", R"({"steps": [{"screenshot": ""}]})",
       "s.json: /steps/0: screenshot: expected the name of a PNG file, got \"\""},
      {"screenshot of a number", R"({"steps": [{"screenshot": 3}]})",
       "s.json: /steps/0: screenshot: expected the name of a PNG file, got 3"},
      {"unknown step", R"({"steps": [{"jump": 3}]})", "s.json: /steps/0: unknown step \"jump\"; steps are frames"},
      {"unknown word step", R"({"steps": ["pause"]})", "s.json: /steps/0: unknown step \"pause\""},
      {"step of two keys", R"({"steps": [{"frames": 1, "seconds": 1}]})",
       "s.json: /steps/0: a step is an object with one key"},
      {"nesting beyond the bound", R"({"steps": )" + std::string(300, '['),
       "s.json: /steps/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto script = HeadlessScript::ParseText(c.text, "s.json");
    ASSERT_FALSE(script.Ok());
    const std::string expected = c.message;
    // Cuts the error to the expected length before comparing; a shorter error is kept whole and
    // fails. The full message is printed on failure.
    EXPECT_EQ(script.ErrorMessage().substr(0, expected.size()), expected) << script.ErrorMessage();
  }
}

}  // namespace
}  // namespace tiedown
