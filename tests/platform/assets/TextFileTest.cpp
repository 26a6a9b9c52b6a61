#include "platform/assets/TextFile.h"

#include <gtest/gtest.h>

#include <string>

namespace tiedown {
namespace {

std::string Repeat(const std::string& part, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += part;
  return out;
}

// "[[[...]]]" with `depth` levels.
std::string NestedLists(std::size_t depth) { return Repeat("[", depth) + Repeat("]", depth); }

// Every failure names the file, the place in the document (the value being read when the
// text broke) and the cause, and none of them ends the process.
TEST(ParseJsonTest, FailuresNameTheFileThePlaceAndTheCause) {
  // Built by appending: GCC 12's optimised build misreads "/" + std::string as an overlapping copy.
  std::string deepest = "/";
  deepest.append(Repeat("0/", kMaxJsonDepth - 1)).append("0");
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"number beyond a double", R"({"a": {"b": [1, 1e400]}})", "f.json: /a/b/1: invalid JSON: number overflow parsing '1e400'"},
      {"negative number beyond a double", R"({"steps": [{"seconds": -2e308}]})",
       "f.json: /steps/0/seconds: invalid JSON: number overflow parsing '-2e308'"},
      {"cut short", R"({"objects": [)", "f.json: /objects/0: invalid JSON: parse error at line 1, column 14"},
      {"trailing text", "{} x", "f.json: /: invalid JSON: parse error at line 1, column 4"},
      {"empty text", "", "f.json: /: invalid JSON: parse error at line 1, column 1"},
      {"key with the pointer's own characters", R"({"a/b~c": tru})", "f.json: /a~1b~0c: invalid JSON: parse error"},
      {"one level too deep", NestedLists(kMaxJsonDepth + 1),
       "f.json: " + deepest + ": invalid JSON: nested deeper than 256 levels"},
      {"objects count as levels too", Repeat(R"({"k":)", kMaxJsonDepth) + "{}" + Repeat("}", kMaxJsonDepth),
       "f.json: /" + Repeat("k/", kMaxJsonDepth - 1) + "k: invalid JSON: nested deeper than 256 levels"},
      // Deep enough to have overflowed the stack in a recursive walk over the document.
      {"forty thousand open lists", Repeat("[", 40000), "f.json: " + deepest + ": invalid JSON: nested deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto parsed = ParseJson(c.text, "f.json");
    ASSERT_FALSE(parsed.Ok());
    EXPECT_EQ(parsed.ErrorMessage().substr(0, c.message.size()), c.message) << parsed.ErrorMessage();
  }
}

TEST(ParseJsonTest, BuildsTheSameDocumentAsTheLibraryUpToTheDepthBound) {
  const std::string texts[] = {
      R"({"objects": [{"id": "a", "position": [1, -2.5, 3e2], "active": false, "x": null}], "$note": "é"})",
      R"([18446744073709551615, -9223372036854775808, 0.1, "a\"b", {}, []])",
      R"({"k": 1, "k": 2})",
      "  7  ",
      NestedLists(kMaxJsonDepth),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    auto parsed = ParseJson(text, "f.json");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    EXPECT_EQ(parsed.Value(), Json::parse(text));
  }
}

}  // namespace
}  // namespace tiedown
