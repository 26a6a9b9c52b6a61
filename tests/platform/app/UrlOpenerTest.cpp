/*
 * Checks which web addresses are accepted and what two openers do with them, using one table of
 * accepted addresses and one of refused ones. The spawning opener is pointed at small shell
 * scripts in a temporary folder, which record their arguments or their environment in a file
 * beside them. The scripts run as separate processes, so a test waits for the children before it
 * reads that file. A log fixture captures the openers' messages, which is how refusals and failed
 * starts are observed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "platform/app/LoggingUrlOpener.h"
#include "platform/app/SpawnUrlOpener.h"
#include "platform/app/internal/WebAddress.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/log/Log.h"

namespace tiedown {
namespace {

// Addresses a program may be handed, including characters a shell would act on: with no
// shell in between they are text.
const char* const kOpened[] = {
    "https://example.com",
    "http://example.com/privacy",
    "HTTPS://Example.com/a?b=1&c=2#top",
    "https://example.com/a;touch$IFS'pwned';$(touch$IFS'pwned2')&x=1",
    "https://user@example.com:8080/a%20b",
};

// `why` is only a fragment that the error message must contain, so the rest of the wording can
// change without touching the table.
struct Refused {
  const char* url;
  const char* why;
};
// A space and a line break are reported by number (byte 32, byte 10), while a backtick, quote or
// bar is shown as itself. The non-ASCII host expects just "byte", which leaves the number open.
const Refused kRefused[] = {
    {"", "empty"},
    {"file:///etc/passwd", "only http and https"},
    {"javascript:alert(1)", "only http and https"},
    {"mailto:someone@example.com", "only http and https"},
    {"ftp://example.com", "only http and https"},
    {"-https://example.com", "only http and https"},
    {"https://", "no host"},
    {"https:///path", "no host"},
    {"https://example.com/a b", "byte 32"},
    {"https://example.com/`touch pwned`", "'`'"},
    {"https://example.com/\"quoted\"", "'\"'"},
    {"https://example.com/a|b", "'|'"},
    {"https://example.com/\nrm", "byte 10"},
    {"https://exämple.com", "byte"},
    {"https://example.com/%zz", "two hex digits"},
};

TEST(WebAddressTest, OpensHttpAndHttpsAddressesAndRefusesTheRestWithTheReason) {
  for (const char* url : kOpened) EXPECT_TRUE(CheckWebAddress(url).Ok()) << url;
  for (const Refused& r : kRefused) {
    auto checked = CheckWebAddress(r.url);
    // ASSERT rather than EXPECT: the next line reads the error message, which only a refused
    // address has.
    ASSERT_FALSE(checked.Ok()) << r.url;
    EXPECT_NE(checked.ErrorMessage().find(r.why), std::string::npos) << r.url << ": " << checked.ErrorMessage();
  }
}

// A stand-in for xdg-open that writes how many arguments it got and each one, a line each.
struct FakeOpener {
  test::TempDir dir;
  // The script changes to its own folder first, so calls.txt lands in `dir` wherever the test
  // runs. It appends, so several calls add up in one file. `dir` must stay declared above
  // `program`, whose initialiser writes into it.
  std::filesystem::path program = dir.Write("fake-open", "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n"
                                                         "{ echo \"$#\"; printf '%s\\n' \"$@\"; } >> calls.txt\n"
                                                         "exit ${FAKE_OPEN_EXIT:-0}\n");
  // The script can be started as a program only with execute permission.
  FakeOpener() { std::filesystem::permissions(program, std::filesystem::perms::owner_all); }
  // The script creates calls.txt, so after no call at all there is no such file; the refusal test
  // relies on this reading as an empty string.
  std::string Calls() const { return test::ReadFile(dir / "calls.txt"); }
};

struct LogFixture {
  Log log;
  CapturingLogSink sink;
  LogFixture() { log.AddSink(sink); }
  // Unregisters the sink before it is destroyed, which happens ahead of `log` because members go
  // in reverse order.
  ~LogFixture() { log.RemoveSink(sink); }
};

TEST(SpawnUrlOpenerTest, HandsEachAddressOverAsOneArgumentWithoutAShell) {
  FakeOpener fake;
  LogFixture f;
  std::string expected;
  {
    // The inner block ends the opener's life before the checks, so a warning logged as late as its
    // destruction is still counted.
    SpawnUrlOpener opener(f.log, fake.program.string());
    for (const char* url : kOpened) {
      opener.Open(url);
      // One at a time, so the calls file holds them in order.
      opener.WaitForChildren();
      expected += std::string("1\n") + url + "\n";
    }
  }
  EXPECT_EQ(fake.Calls(), expected);
  // Looks in the script's folder and in the test's working directory, since a shell running the
  // embedded touch commands could have left the files in either.
  for (const char* made : {"pwned", "pwned2"}) {
    EXPECT_FALSE(std::filesystem::exists(fake.dir / made));
    EXPECT_FALSE(std::filesystem::exists(made));
  }
  EXPECT_EQ(f.sink.Count(LogLevel::Warning), 0);
}

TEST(SpawnUrlOpenerTest, RefusedAddressesStartNothingAndWarn) {
  FakeOpener fake;
  LogFixture f;
  SpawnUrlOpener opener(f.log, fake.program.string());
  for (const Refused& r : kRefused) opener.Open(r.url);
  // Gives a program started by mistake time to write calls.txt, so the check below cannot pass too
  // early.
  opener.WaitForChildren();
  EXPECT_EQ(fake.Calls(), "");
  EXPECT_EQ(f.sink.Count(LogLevel::Warning, "URL not opened: "), static_cast<int>(std::size(kRefused)));
  // A refused address with a line break is still one log line.
  for (const auto& line : f.sink.Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
}

TEST(SpawnUrlOpenerTest, AMissingProgramOrOneThatFailsIsAWarning) {
  LogFixture f;
  {
    SpawnUrlOpener opener(f.log, "/nonexistent/xdg-open");
    opener.Open("https://example.com");
    opener.WaitForChildren();
  }
  EXPECT_TRUE(f.sink.Contains(LogLevel::Warning, "/nonexistent/xdg-open")) << "the program is named";

  FakeOpener fake;
  // The script inherits this variable from the test process, so it must be set before Open and
  // stay until the child has been waited for. Unsetting it lets later scripts exit with 0 again.
  setenv("FAKE_OPEN_EXIT", "3", 1);
  SpawnUrlOpener opener(f.log, fake.program.string());
  opener.Open("https://example.com");
  opener.WaitForChildren();
  unsetenv("FAKE_OPEN_EXIT");
  // The sink still holds the warning from the first half; the exit code tells the two apart.
  EXPECT_TRUE(f.sink.Contains(LogLevel::Warning, "exit code 3"));
}

// The browser and whatever the desktop hands the address to get the game's environment, but
// never the ad SDK's key or any other of its variables.
TEST(SpawnUrlOpenerTest, TheProgramGetsTheEnvironmentWithoutTheAdSdkVariables) {
  test::TempDir dir;
  const auto program = dir.Write("env-open", "#!/bin/sh\nenv > \"$(dirname \"$0\")/environment.txt\"\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const char* const hidden[] = {"TIEDOWN_AD_SDK_KEY", "TIEDOWN_AD_FILL_RATE", "TIEDOWN_AD_CONSENT_RULES_APPLY"};
  for (const char* name : hidden) setenv(name, "secret-value", 1);
  // Shares only the "TIEDOWN_" part with the hidden names, so a filter that cut too widely would
  // lose it.
  setenv("TIEDOWN_OPENER_PROBE", "kept", 1);
  LogFixture f;
  {
    SpawnUrlOpener opener(f.log, program.string());
    opener.Open("https://example.com/privacy");
    opener.WaitForChildren();
  }
  for (const char* name : hidden) unsetenv(name);
  unsetenv("TIEDOWN_OPENER_PROBE");
  const std::string environment = test::ReadFile(dir / "environment.txt");
  // Must hold before the checks for absence mean anything: they would pass on an empty file too.
  ASSERT_NE(environment.find("TIEDOWN_OPENER_PROBE=kept\n"), std::string::npos) << environment;
  EXPECT_NE(environment.find("PATH="), std::string::npos) << "the desktop's own variables stay";
  EXPECT_EQ(environment.find("TIEDOWN_AD_"), std::string::npos) << environment;
  // Searches for the value as well as the prefix, in case it was passed on under another name.
  EXPECT_EQ(environment.find("secret-value"), std::string::npos) << environment;
  EXPECT_EQ(f.sink.Count(LogLevel::Warning), 0);
}

TEST(LoggingUrlOpenerTest, LogsWhatAWindowWouldOpenAndWarnsOfTheRest) {
  LogFixture f;
  LoggingUrlOpener opener(f.log);
  opener.Open("https://example.com/privacy");
  opener.Open("file:///etc/passwd");
  EXPECT_EQ(f.sink.Texts(LogLevel::Info), (std::vector<std::string>{"URL (headless, not opened): https://example.com/privacy"}));
  // Same prefix as the spawning opener's refusals, followed by the reason and the address.
  EXPECT_EQ(f.sink.Texts(LogLevel::Warning),
            (std::vector<std::string>{"URL not opened: only http and https addresses are opened: file:///etc/passwd"}));
}

}  // namespace
}  // namespace tiedown
