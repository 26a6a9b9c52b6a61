// What reaches the log's sinks: one printable line per call, the same text in every sink, and
// outside values quoted short.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/log/CapturingLogSink.h"
#include "platform/log/Log.h"
#include "platform/log/LogHistory.h"
#include "platform/log/LogText.h"
#include "platform/log/StdoutLogSink.h"

namespace tiedown {
namespace {

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(LogTest, EveryCallIsOnePrintableLineAndEverySinkGetsTheSameText) {
  const struct {
    std::string written;
    std::string logged;
  } cases[] = {
      // Ordinary texts, backslashes and UTF-8 included, are left as they are.
      {"Scene loaded: assets/scenes/game.scene.json (213 objects)", "Scene loaded: assets/scenes/game.scene.json (213 objects)"},
      {"a\\nb ✕ ▲ Older exämple", "a\\nb ✕ ▲ Older exämple"},
      {"two\nlines", "two\\nlines"},
      {"windows\r\nline end", "windows\\r\\nline end"},
      {"tab\there", "tab\\there"},
      {"colour \x1b[31mred\x1b[0m and a bell \a", "colour \\x1b[31mred\\x1b[0m and a bell \\x07"},
      {std::string("nul \0 byte", 10), "nul \\x00 byte"},
      {"del \x7f", "del \\x7f"},
      // The C1 control sequence introducer as UTF-8 (U+009B), which some terminals obey.
      {"c1 \xc2\x9b" "2J", "c1 \\u009b2J"},
      {"not c1: \xc2\xa0 \xc2", "not c1: \xc2\xa0 \xc2"},
  };
  Log log;
  CapturingLogSink capture;
  LogHistory history;
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  StdoutLogSink stdoutSink(true, out);
  log.AddSink(capture);
  log.AddSink(history);
  log.AddSink(stdoutSink);
  std::string expectedStdout;
  for (const auto& c : cases) {
    log.Warning(c.written);
    expectedStdout += "[warning] " + c.logged + "\n";
  }
  ASSERT_EQ(capture.Lines().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(capture.Lines()[i].text, cases[i].logged);
    EXPECT_EQ(history.At(i).text, cases[i].logged);
  }
  EXPECT_EQ(ReadAll(out), expectedStdout) << "one line per call on standard output";
  std::fclose(out);
  log.RemoveSink(stdoutSink);
  log.RemoveSink(history);
  log.RemoveSink(capture);
}

TEST(LogTextTest, QuotesShortValuesWholeAndCutsLongOnesAtACharacterWithTheirSize) {
  EXPECT_EQ(QuoteForLog("fast"), "\"fast\"");
  EXPECT_EQ(QuoteForLog(""), "\"\"");
  EXPECT_EQ(QuoteForLog(std::string(kQuotedValueBytes, 'a')), "\"" + std::string(kQuotedValueBytes, 'a') + "\"");
  EXPECT_EQ(QuoteForLog(std::string(10 * 1024 * 1024, 'a')),
            "\"" + std::string(kQuotedValueBytes, 'a') + "...\" (10485760 bytes)");
  // "é" is two bytes; the cut at byte 5 would fall inside the third one.
  EXPECT_EQ(QuoteForLog("ééééé", 5), "\"éé...\" (10 bytes)");
}

}  // namespace
}  // namespace tiedown
