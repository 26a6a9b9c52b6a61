// Whole headless runs with ads: three levels played through the messages the game sends (a
// pick-up's GameStart, the truck's Victory, the victory window's Next button), with the timer
// rule, full-screen ads closing themselves, and what analytics.jsonl holds afterwards; and the
// executable started with the ad SDK's key and settings from where a deployment puts them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRunner.h"
#include "HeadlessScript.h"
#include "TempDir.h"
#include "app/ShippedGame.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/store/IKeyValueStore.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace tiedown {
namespace {

TEST(AdRunTest, ThreeLevelsOnTheTimerRuleShowAnInterstitialAfterTheFirstAndTheThird) {
  test::ShippedGameFolder folder;
  Game::Options options = folder.Options();
  // 86 characters, the length the key check accepts.
  const std::string key(86, 'K');
  // The key is captured by reference and declared before the game, so the pointer handed out stays
  // valid for the game's life. Every other variable reads as unset, which keeps the machine's own
  // settings out of the run.
  options.environment = [&](const char* name) -> const char* {
    return std::string(name) == "TIEDOWN_AD_SDK_KEY" ? key.c_str() : nullptr;
  };
  // One injected failure of each kind on the way: the run must play on regardless.
  options.adSettings = {{"autoClose", "true"}, {"interstitialCloseDelay", "2"}, {"interstitialLoadFailures", "1"}};
  Game game(options);
  game.GetServices().app.developmentBuild = false;
  CapturingLogSink log;
  game.GetServices().log.AddSink(log);
  ASSERT_TRUE(game.Load().Ok());
  // 35 s of play per level: past the first 30 s frequency, then 35 + 35 past the regular 60.
  std::string steps = R"({"frames": 2})";
  // The timer reads 35 after level one, past 30, so an ad shows and the frequency becomes 60.
  // Level two brings 35, too little; level three brings 70, enough. The 4 s after each Next leave
  // room for the 2 s close delay.
  for (int level = 0; level < 3; ++level)
    steps += R"(, {"send": "GameStart"}, {"seconds": 35}, {"send": "Victory"}, {"seconds": 2},
                {"click": "VictoryNext"}, {"seconds": 4})";
  auto script = HeadlessScript::ParseText(R"({"steps": [)" + steps + "]}", "ads.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  // The failed first interstitial load has to be retried during level one, or its ad would be
  // missing and the counts below would be wrong.
  auto ran = RunHeadlessScript(game, script.Value(), "ads.json");
  ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
  // The stored level starts at 1 and each win adds one: 1 + 3 = 4.
  EXPECT_EQ(game.GetServices().store->GetInt("Level"), 4) << "three wins";
  // The log is declared after the game and destroyed before it, so it has to be detached while
  // both exist.
  game.GetServices().log.RemoveSink(log);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Info, "Ad SDK: showing test interstitial"), 2);
  EXPECT_EQ(log.Count(LogLevel::Info, "Full-screen ad closed: game resumed"), 2);

  std::vector<std::string> events, adLines;
  std::istringstream in(test::ReadFile(folder.data.Path() / "analytics.jsonl"));
  for (std::string line; std::getline(in, line);) {
    const auto json = nlohmann::ordered_json::parse(line);
    const std::string event = json["event"];
    events.push_back(event);
    // dump writes the parameters in the order they were read, so the expected texts below fix the
    // order of the keys too.
    if (event.starts_with("video_ads")) adLines.push_back(event + " " + json["parameters"].dump());
  }
  const std::string available = R"(video_ads_available {"ad_type":"interstitial","result":"success","placement":"ad_on_replay"})";
  const std::string started = R"(video_ads_started {"ad_type":"interstitial","result":"start","placement":"ad_on_replay"})";
  const std::string watched = R"(video_ads_watch {"ad_type":"interstitial","result":"watched","placement":"ad_on_replay"})";
  const std::vector<std::string> expected{
      R"(video_ads_watch {"ad_type":"banner","result":"watched","placement":"bottom_banner"})",
      available, started, watched, available, started, watched};
  EXPECT_EQ(adLines, expected);
  EXPECT_EQ(std::count(events.begin(), events.end(), "level_finish"), 3);
}

struct ProcessRun {
  // Stays at -1 when the process could not be started, so a check for 0 or 2 fails.
  int exitCode = -1;
  std::string output;  // the log
  std::string errors;  // what stopped the run before the game
  std::vector<std::string> OutputLines() const {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Counts lines, not occurrences: a line holding the fragment twice counts once, and a fragment
  // spanning a line break is not found.
  int Count(const std::string& fragment) const {
    int n = 0;
    for (const std::string& line : OutputLines()) n += line.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }
};

// The executable, headless on its own data folder, with `variables` added to an environment
// free of the ad SDK's own, started without a shell so that any byte can be passed.
ProcessRun Tiedown(const test::TempDir& data, std::vector<std::string> arguments, const std::vector<std::string>& variables = {}) {
  // A folder of its own for the captured streams, so that they do not turn up in the data folder
  // under test.
  test::TempDir streams;
  // Files rather than pipes: the output is read only after the process has ended, and a full pipe
  // would leave it waiting for a reader.
  const std::string out = (streams / "stdout").string(), err = (streams / "stderr").string();
  std::vector<std::string> args{TIEDOWN_BINARY, "--headless", "--data-dir", data.Path().string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env;
  // Ad settings of the machine running the tests would change the results, so they are dropped;
  // the rest of the environment is passed on.
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("TIEDOWN_AD_")) env.emplace_back(*e);
  env.insert(env.end(), variables.begin(), variables.end());
  // These hold pointers into the strings of args and env, so neither may change from here on.
  // posix_spawn finds the end of each list by its null pointer.
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  for (std::string& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  ProcessRun run;
  const int failed = posix_spawn(&pid, TIEDOWN_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number, not -1, when it fails. There is then no process to wait
  // for.
  if (failed) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  // A process ended by a signal gets 128 plus the signal's number, as shells report it: 11 gives
  // 139, which cannot be mistaken for an ordinary 0 or 2.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = test::ReadFile(out);
  run.errors = test::ReadFile(err);
  return run;
}

// 3 + 80 + 3 = 86 characters, holding both the hyphen and the underscore that a key may contain.
const std::string kGoodKey = "r7-" + std::string(80, 'Q') + "_9z";

// Whatever an outside value holds, the log stays lines of printable text of a sane length.
void ExpectSaneLog(const ProcessRun& run) {
  for (const std::string& line : run.OutputLines()) {
    EXPECT_LT(line.size(), 1500u) << line.substr(0, 200);
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // control characters. A tab counts as one too.
    EXPECT_EQ(std::count_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }), 0)
        << line.substr(0, 200);
  }
}

TEST(AdSettingsRunTest, ABrokenOrHostileSettingsFileIsOneWarningAndTheGamePlaysOn) {
  const struct {
    const char* name;
    std::string file;
    // Part of the one line expected. Long values are quoted up to 80 characters and followed by
    // their full size, here 10 x 1024 x 1024 = 10485760 bytes.
    std::string warning;
  } cases[] = {
      {"nested 40,000 deep", "{\"fillRate\": " + std::string(40000, '[') + std::string(40000, ']') + "}",
       "ad-sdk.json: /fillRate/0/0/0/"},
      {"broken text", "{\"fillRate\": 0.5,", "ad-sdk.json: /fillRate: invalid JSON"},
      {"a 10 MB value", "{\"fillRate\": \"" + std::string(10 * 1024 * 1024, '7') + "\"}",
       "ad-sdk.json: ad SDK setting fillRate: expected a number from 0 to 1, got \"" + std::string(80, '7') +
           "...\" (10485760 bytes)"},
      {"an object for a number", "{\"startDelay\": {\"a\": [1, 2, 3]}}",
       "ad-sdk.json: ad SDK setting startDelay: expected one value, got an object"},
      {"escape sequences", "{\"seed\": \"\\u001b[2J\\u001b]0;owned\\u0007\"}",
       "ad-sdk.json: ad SDK setting seed: expected a whole number of 0 or more, got \"\\x1b[2J\\x1b]0;owned\\x07\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir data;
    // The game looks for this file in its data folder, so no argument has to name it.
    data.Write("ad-sdk.json", c.file);
    const ProcessRun run = Tiedown(data, {"--frames", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.Count("[info] Quit after 2 frames"), 1) << run.output.substr(0, 2000);
    // Together with the next check: one warning names the file by its full path, and one line
    // holds the text expected for this case.
    EXPECT_EQ(run.Count("[warning] " + (data / "ad-sdk.json").string()), 1);
    EXPECT_EQ(run.Count(c.warning), 1) << run.output.substr(0, 2000);
    ExpectSaneLog(run);
  }
}

TEST(AdSettingsRunTest, SettingsFromTheEnvironmentAndTheCommandLineAreEchoedCutShortAndEscaped) {
  test::TempDir data;
  // The seed holds a real escape byte and a real line feed. The line feed has to come out as two
  // characters, or the warning would break in two and not be found.
  const ProcessRun run = Tiedown(data, {"--frames", "2"},
                          {"TIEDOWN_AD_FILL_RATE=" + std::string(100000, 'f'), "TIEDOWN_AD_SEED=\x1b[31mred\nline"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.Count("[warning] TIEDOWN_AD_FILL_RATE: ad SDK setting fillRate: expected a number from 0 to 1, got \"" +
                      std::string(80, 'f') + "...\" (100000 bytes)"),
            1)
      << run.output.substr(0, 2000);
  EXPECT_EQ(run.Count("[warning] TIEDOWN_AD_SEED: ad SDK setting seed: expected a whole number of 0 or more, got "
                      "\"\\x1b[31mred\\nline\""),
            1)
      << run.output;
  ExpectSaneLog(run);

  // The same wrong value is treated differently by source: from the environment it is a warning
  // and the game runs, on the command line the run is refused with exit code 2.
  const ProcessRun refused = Tiedown(data, {"--frames", "2", "--ad-setting", "fillRate=" + std::string(100000, 'f')});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.errors.find("--ad-setting: ad SDK setting fillRate: expected a number from 0 to 1, got \"" +
                                std::string(80, 'f') + "...\" (100000 bytes)"),
            std::string::npos)
      << refused.errors.substr(0, 2000);
  // Cuts the errors at the first line feed, so only the message is measured and not the usage text
  // after it.
  EXPECT_LT(refused.errors.substr(0, refused.errors.find('\n')).size(), 300u) << "one short line before the usage";
  const ProcessRun escaped = Tiedown(data, {"--frames", "2", "--ad-setting", "seed=\x1b[2J\nx"});
  EXPECT_EQ(escaped.exitCode, 2);
  // rfind from position 0 can match only at the very start, so nothing may be printed before this
  // message.
  EXPECT_EQ(escaped.errors.rfind("tiedown: --ad-setting: ad SDK setting seed: expected a whole number of 0 or more, got "
                                 "\"\\x1b[2J\\nx\"\nusage: ",
                                 0),
            0u)
      << escaped.errors;
}

// 1.5 s of play: past the SDK's one-second start.
const std::vector<std::string> kUntilStarted{"--frames", "90"};

TEST(AdKeyRunTest, AKeyFileIsReadOnlyWhenItCanHoldAKeyAndItsLineEndIsNotPartOfTheKey) {
  test::TempDir files;
  const struct {
    const char* name;
    std::filesystem::path file;
    // The two cases that log "started" hold a usable key; the rest expect a warning, and the game
    // runs to its last frame either way.
    const char* logged;
  } cases[] = {
      {"a line feed", files.Write("lf.key", kGoodKey + "\n"), "[info] Ad SDK started in test mode"},
      {"a carriage return and a line feed", files.Write("crlf.key", kGoodKey + "\r\n"), "[info] Ad SDK started in test mode"},
      {"a device that never ends", "/dev/zero", "[warning] Ad SDK key file /dev/zero is larger than 4 KiB"},
      {"a large file", files.Write("large.key", std::string(8 * 1024, 'k')), "is larger than 4 KiB"},
      {"a folder", files.Path(), "is a folder, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir data;
    std::vector<std::string> arguments = kUntilStarted;
    arguments.insert(arguments.end(), {"--ad-sdk-key-file", c.file.string()});
    // Each case gets a fresh data folder, while the key files lie in a folder of their own and
    // reach the game through the argument alone.
    const ProcessRun run = Tiedown(data, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.Count("[info] Quit after 90 frames"), 1) << run.output;
    EXPECT_EQ(run.Count(c.logged), 1) << run.output;
    // A usable key gives no warning about its file, so this check is for the refused files.
    if (std::string(c.logged).find("started") == std::string::npos) {
      EXPECT_EQ(run.Count("[warning] Ad SDK key file " + c.file.string()), 1) << "one warning naming the file";
    }
    EXPECT_EQ(run.output.find(kGoodKey), std::string::npos);
  }
  // Permissions do not hold root back, so the unreadable file needs another user.
  if (geteuid() != 0) {
    test::TempDir data;
    // The key itself is a good one, so only the missing permission can bring the warning.
    const auto locked = files.Write("locked.key", kGoodKey);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const ProcessRun run = Tiedown(data, {"--frames", "2", "--ad-sdk-key-file", locked.string()});
    EXPECT_EQ(run.Count("[warning] Ad SDK key file " + locked.string() + " could not be read"), 1) << run.output;
  }
}

TEST(AdKeyRunTest, WithBothAKeyVariableAndAKeyFileOneLineSaysTheFileIsUsed) {
  test::TempDir data;
  // Also 86 characters but different from kGoodKey, so the search at the end can tell if either of
  // the two was written out.
  const std::string variableKey = "v4-" + std::string(80, 'W') + "_8y";
  const auto file = data.Write("deploy/ad.key", kGoodKey + "\n");
  std::vector<std::string> arguments = kUntilStarted;
  arguments.insert(arguments.end(), {"--ad-sdk-key-file", file.string()});
  const ProcessRun run = Tiedown(data, arguments, {"TIEDOWN_AD_SDK_KEY=" + variableKey});
  EXPECT_EQ(run.Count("[info] Ad SDK key: both TIEDOWN_AD_SDK_KEY and --ad-sdk-key-file are set; the key file " +
                      file.string() + " is used"),
            1)
      << run.output;
  // The line feed after the key in the file is cut off here too, or the SDK would not have
  // started.
  EXPECT_EQ(run.Count("[info] Ad SDK started in test mode"), 1);
  for (const std::string& key : {variableKey, kGoodKey}) EXPECT_EQ(run.output.find(key), std::string::npos);
}

// Not a line, not a word of it: every four characters of the key are looked for, from both of
// the places a key comes from.
TEST(AdKeyRunTest, AMalformedKeyIsNeverWrittenNotEvenInPart) {
  std::string pattern;
  // 17 x 5 = 85 characters, one too few. The keys built from it are that one, one of 87, and two
  // of the right 86 whose last byte is not allowed in a key.
  for (int i = 0; i < 17; ++i) pattern += "qZ8xJ";
  const std::string keys[] = {pattern, pattern + "qZ", pattern + "+", pattern + "\xc3"};
  for (const std::string& key : keys) {
    // The file and the variable are read by different routes, so each bad key goes through both.
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(std::to_string(key.size()) + (fromFile ? " bytes from a file" : " bytes from the variable"));
      test::TempDir data;
      std::vector<std::string> arguments = kUntilStarted, variables;
      if (fromFile) {
        arguments.insert(arguments.end(), {"--ad-sdk-key-file", data.Write("ad.key", key).string()});
      } else {
        variables.push_back("TIEDOWN_AD_SDK_KEY=" + key);
      }
      const ProcessRun run = Tiedown(data, arguments, variables);
      EXPECT_EQ(run.Count("[warning] Ad SDK not started: the SDK key is malformed"), 1) << run.output;
      // Written as at + 4 <= size so that nothing is subtracted from an unsigned size. A key of 85
      // characters gives 82 pieces, from position 0 to 81, and both streams are searched for each.
      for (std::size_t at = 0; at + 4 <= key.size(); ++at)
        ASSERT_EQ((run.output + run.errors).find(key.substr(at, 4)), std::string::npos) << key.substr(at, 4) << "\n"
                                                                                        << run.output;
    }
  }
}

}  // namespace
}  // namespace tiedown
