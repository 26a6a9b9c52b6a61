/*
 * Checks the JSON Lines file writer and the analytics and app-events services by reading back what
 * they put on disk. Events wait in memory until a flush appends them as lines; the tests then
 * parse each line and compare content, key order and count. Failures are provoked with a plain
 * file in the folder's place, a file that ends mid-line and a file size limit, and the captured
 * log shows how often each one warns. The last test uses recording services to check when the app
 * itself triggers a flush.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "TempDir.h"
#include "TestWorld.h"
#include "platform/analytics/JsonLinesAnalyticsService.h"
#include "platform/analytics/JsonLinesAppEventsSdk.h"
#include "platform/app/Clock.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/log/Log.h"

namespace tiedown::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Every line of the file, each parsed on its own: a line that is not one JSON object fails.
std::vector<Json> Lines(const fs::path& file) {
  std::vector<Json> lines;
  std::istringstream in(ReadFile(file));
  for (std::string line; std::getline(in, line);) {
    // With exceptions turned off, bad input yields a discarded value. That is not an object, so
    // the check below fails and shows the offending line.
    Json parsed = Json::parse(line, nullptr, false);
    EXPECT_TRUE(parsed.is_object()) << "not a JSON object: " << line;
    lines.push_back(std::move(parsed));
  }
  return lines;
}

// Returns the keys in the order they stand in the line, because ordered_json keeps insertion order
// instead of sorting.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Shared surroundings for one test: a folder, a log with a capturing sink and a clock that stands
// still. The destructor takes the sink off the log before either of them is destroyed.
struct Backends {
  TempDir dir;
  Log log;
  CapturingLogSink sink;
  Clock clock;
  Backends() {
    log.AddSink(sink);
    using namespace std::chrono;
    // The pinned instant is the one the expected time fields spell out, down to the milliseconds;
    // with a running clock whole lines could not be compared as text.
    clock.Pin(sys_days{year{2026} / 12 / 24} + hours{4} + minutes{40} + seconds{11} + milliseconds{123});
  }
  ~Backends() { log.RemoveSink(sink); }
};

TEST(JsonLinesAnalyticsService, BuffersUntilFlushedThenAppendsOneParseableLinePerEventInOrder) {
  Backends b;
  JsonLinesAnalyticsService service(b.dir.Path(), b.clock, b.log);
  const fs::path file = b.dir / "analytics.jsonl";
  // The keys are deliberately out of alphabetical order, so sorting them would show, and the empty
  // value must still be written.
  service.Report("level_start", EventParameters{{"level", 3}, {"zeta", "last-set-first"}, {"alpha", ""}});
  service.Report("rate_us");
  EXPECT_FALSE(fs::exists(file)) << "nothing reaches the disk before a flush";
  service.Flush();
  service.Report("level_finish", EventParameters{{"result", "win"}});
  service.Flush();
  service.Flush();  // nothing pending: nothing written twice

  const std::vector<Json> lines = Lines(file);
  // Two lines come from the first flush and one from the second, so the later flush appended
  // instead of overwriting.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].dump(),
            R"({"event":"level_start","parameters":{"level":3,"zeta":"last-set-first","alpha":""},)"
            R"("time":"2026-12-24T04:40:11.123Z"})");
  EXPECT_EQ(Keys(lines[1]), (std::vector<std::string>{"event", "time"})) << "no payload, no parameters key";
  EXPECT_EQ(lines[2]["event"], "level_finish");
  EXPECT_TRUE(b.sink.Lines().empty());
}

TEST(JsonLinesAnalyticsService, TextThatIsNotUtf8IsWrittenReplacedNotRefused) {
  Backends b;
  JsonLinesAnalyticsService service(b.dir.Path(), b.clock, b.log);
  // The byte ff never occurs in UTF-8, nor does fe, and c3 starts a two-byte sequence that is cut
  // off here. The parser rejects invalid UTF-8, so a line that parses proves the key and value
  // were repaired too; the name is checked for U+FFFD, which is EF BF BD in UTF-8.
  service.Report(std::string("bad\xff name"), EventParameters{{"key\xfe", "value\xc3"}});
  service.Flush();
  const std::vector<Json> lines = Lines(b.dir / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "bad\xEF\xBF\xBD name");
}

TEST(JsonLinesAnalyticsService, UnwritableFolderWarnsOnceKeepsTheEventsAndWritesThemOnceItCan) {
  Backends b;
  // A plain file where the data folder should be: no folder can be made there, even as root.
  const fs::path blocked = b.dir.Write("data", "not a folder");
  JsonLinesAnalyticsService service(blocked, b.clock, b.log);
  service.Report("level_start", EventParameters{{"level", 1}});
  service.Flush();
  service.Report("level_finish");
  service.Flush();
  service.Flush();
  ASSERT_EQ(b.sink.Count(LogLevel::Warning), 1) << "one warning, however many flushes fail";
  EXPECT_TRUE(b.sink.Contains(LogLevel::Warning, (blocked / "analytics.jsonl").string()));
  EXPECT_EQ(b.sink.Lines().size(), 1u);
  // A failed flush leaves its events pending, so both are still there after three attempts.
  EXPECT_EQ(service.File().Pending(), 2u);

  fs::remove(blocked);
  service.Flush();
  const std::vector<Json> lines = Lines(blocked / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u) << "the folder is made and the kept events written, in order";
  EXPECT_EQ(lines[0]["event"], "level_start");
  EXPECT_EQ(lines[1]["event"], "level_finish");
  EXPECT_EQ(service.File().Pending(), 0u);

  // Once it has written again, a new failure is worth a new warning.
  fs::remove_all(blocked);
  // Puts a plain file where the folder was, which blocks writing again. The sink still holds the
  // first warning, so the new one brings the count to 2.
  b.dir.Write("data", "a file again");
  service.Report("rate_us");
  service.Flush();
  EXPECT_EQ(b.sink.Count(LogLevel::Warning), 2);
}

TEST(JsonLinesFile, KeepsOnlyTheNewestLinesWhileTheFileStaysUnwritable) {
  Backends b;
  JsonLinesFile file(b.dir.Write("data", "x") / "f.jsonl", b.log);
  // Lines are numbered from 0 and five more are added than fit, so 0 to 4 are dropped and 5
  // becomes the oldest kept. No flush has run yet, so appending itself enforces the limit.
  for (std::size_t i = 0; i < JsonLinesFile::kMaxPending + 5; ++i) file.Append("{\"n\":" + std::to_string(i) + "}");
  EXPECT_EQ(file.Pending(), JsonLinesFile::kMaxPending);
  fs::remove(b.dir / "data");
  file.Flush();
  const std::vector<Json> lines = Lines(b.dir / "data" / "f.jsonl");
  ASSERT_EQ(lines.size(), JsonLinesFile::kMaxPending);
  EXPECT_EQ(lines.front()["n"], 5) << "the oldest are dropped first";
}

// A file that an earlier run left ending in part of a line (killed or out of disk mid-write):
// the part is moved aside with one warning and every line after it is whole, whether or not
// this run has anything to write.
TEST(JsonLinesFile, SetsAsideATornLastLineWhenItFirstOpensTheFile) {
  const std::string whole = "{\"n\":1}\n{\"n\":2}\n";
  const std::string longPart = "{\"n\":3,\"pad\":\"" + std::string(5000, 'x');  // across read blocks
  struct Case {
    const char* what;
    std::string text;
    std::string torn;  // the part set aside; empty: nothing is
    // Whether a line is pending at the first flush; if not, that flush has nothing of its own to
    // write.
    bool append;
  };
  const Case cases[] = {
      {"whole lines", whole, "", true},
      {"a torn last line", whole + "{\"n\":3,\"le", "{\"n\":3,\"le", true},
      {"a long torn last line", whole + longPart, longPart, true},
      {"nothing but a part", "{\"ev", "{\"ev", true},
      {"a torn line and nothing to write", whole + "{\"n\"", "{\"n\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Backends b;
    const fs::path path = b.dir.Write("analytics.jsonl", c.text);
    JsonLinesFile file(path, b.log);
    if (c.append) file.Append("{\"n\":4}");
    file.Flush();
    file.Append("{\"n\":5}");
    file.Flush();
    const std::vector<Json> lines = Lines(path);
    // Texts that begin with the two whole lines keep both; the others keep none. A torn last line
    // thus gives 2 + 2 = 4 lines, a lone part 0 + 2 = 2, and a torn line with nothing to write 2 +
    // 1 = 3.
    const std::size_t kept = c.text.starts_with(whole) ? 2 : 0;
    ASSERT_EQ(lines.size(), kept + (c.append ? 2 : 1));
    EXPECT_EQ(lines.back()["n"], 5);
    if (c.torn.empty()) {
      EXPECT_TRUE(b.sink.Lines().empty());
      EXPECT_FALSE(fs::exists(b.dir / "analytics.jsonl.torn"));
      continue;
    }
    // The part is stored byte for byte and closed with a newline, so the side file consists of
    // whole lines as well.
    EXPECT_EQ(ReadFile(b.dir / "analytics.jsonl.torn"), c.torn + "\n");
    // Two flushes have run by now, yet there is one warning. It names the size of the part, for
    // example 10 bytes for the short torn line.
    ASSERT_EQ(b.sink.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(b.sink.Contains(LogLevel::Warning, path.string() + " ended in part of a line (" +
                                                       std::to_string(c.torn.size()) + " bytes"));
  }
}

// The disk fills part-way through a batch: what reached the file comes off again, the batch
// stays pending, and a later flush writes it once, whole.
TEST(JsonLinesFile, AWriteCutShortIsCutBackToTheLastWholeLine) {
  Backends b;
  const fs::path path = b.dir / "analytics.jsonl";
  JsonLinesFile file(path, b.log);
  file.Append("{\"n\":1}");
  file.Flush();
  // Queues 39 lines totalling 343 bytes with their newlines: 8 lines of 8 bytes and 31 of 9.
  for (int n = 2; n <= 40; ++n) file.Append("{\"n\":" + std::to_string(n) + "}");
  {
    // The limit lasts only for this block. It is far below the size of the batch, so both flushes
    // inside fail, while the one after the block can finish.
    test::FileSizeLimit limit(64);
    file.Flush();
    EXPECT_EQ(ReadFile(path), "{\"n\":1}\n");
    file.Flush();
  }
  EXPECT_EQ(file.Pending(), 39u);
  ASSERT_EQ(b.sink.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(b.sink.Contains(LogLevel::Warning, "Cannot write " + path.string() + " (File too large); 39 event(s)"));
  file.Flush();
  const std::vector<Json> lines = Lines(path);
  ASSERT_EQ(lines.size(), 40u);
  // Matching every number to its position rules out lost, repeated and reordered lines after the
  // two failed attempts.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["n"], i + 1);
}

TEST(JsonLinesAppEventsSdk, InitialisesAtOnceAndWritesEachRequestInOrder) {
  Backends b;
  JsonLinesAppEventsSdk sdk(b.dir.Path(), b.clock, b.log);
  EXPECT_FALSE(sdk.IsInitialised());
  int completions = 0;
  // The completion reports an activation from inside the call, and the file must still show the
  // initialise line first, so that line is recorded before the completion runs.
  sdk.Initialise([&] {
    ++completions;
    sdk.ReportActivation();
  });
  EXPECT_EQ(completions, 1) << "completes before Initialise returns";
  EXPECT_TRUE(sdk.IsInitialised());
  sdk.Initialise([&] { ++completions; });  // already up: only the completion
  EXPECT_EQ(completions, 2);
  sdk.LogAppEvent("video_ads_watch", 2.5, EventParameters{{"placement", "home"}, {"ad_type", "rewarded"}});
  // An absent value and absent parameters leave their keys out of the line altogether instead of
  // writing null.
  sdk.LogAppEvent("rate_us", std::nullopt, std::nullopt);
  sdk.Flush();

  const std::vector<Json> lines = Lines(b.dir / "app-events.jsonl");
  // Initialise, activation and two events make four; the second Initialise call added no line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].dump(), R"({"type":"initialise","time":"2026-12-24T04:40:11.123Z"})");
  EXPECT_EQ(lines[1]["type"], "activation");
  EXPECT_EQ(lines[2].dump(),
            R"({"type":"event","event":"video_ads_watch","valueToSum":2.5,)"
            R"("parameters":{"placement":"home","ad_type":"rewarded"},"time":"2026-12-24T04:40:11.123Z"})");
  EXPECT_EQ(Keys(lines[3]), (std::vector<std::string>{"type", "event", "time"}));
}

// The bundle writes both out when the app goes to the background, and only then.
TEST(AnalyticsServices, AppPauseFlushesBothAndResumeDoesNot) {
  TestWorld w;
  w.Start();
  w.Frame();
  auto& analytics = w.services().analytics;
  using AnalyticsCall = RecordingAnalyticsService::Call;
  using SdkCall = RecordingAppEventsSdk::Call;
  w.loop().AppPause(true);
  // The list covers everything since the start, so this also shows that starting and running a
  // frame reported nothing. The flush happens within AppPause itself, with no further frame
  // needed.
  EXPECT_EQ(analytics.recordingAnalytics.Calls(), (std::vector<AnalyticsCall>{{AnalyticsCall::Kind::Flush, {}, {}}}));
  EXPECT_EQ(analytics.recordingAppEvents.Count(SdkCall::Kind::Flush), 1);
  w.loop().AppPause(false);
  w.Frame();
  EXPECT_EQ(analytics.recordingAnalytics.Calls().size(), 1u);
  EXPECT_EQ(analytics.recordingAppEvents.Count(SdkCall::Kind::Flush), 1);
  // Quitting comes after the checks, so whatever teardown records cannot affect the counts.
  w.Quit();
}

}  // namespace
}  // namespace tiedown::test
