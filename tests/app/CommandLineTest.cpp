/*
 * Checks how CommandLine::Parse turns a list of arguments into settings, or refuses it with a
 * message. The accepting tests go form by form (plain run, levels, ui capture, play-random), and
 * each makes sure the parse succeeded before reading values from it. The refusing test runs a
 * table of bad argument lists through one loop and compares the start of each error message.
 * Nothing is shared between tests: each call to Parse gets its own literal list and no game is
 * started.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tiedown {
namespace {

using Args = std::vector<std::string>;

// Values sit at the edges of what is accepted: 0 is the smallest frame count, and the seed is 2^64
// - 1, the largest an unsigned 64-bit number holds. The refusal table has their neighbours, -1 and
// 2^64.
TEST(CommandLineTest, ReadsEveryOption) {
  auto parsed = CommandLine::Parse({"--headless", "--frames", "0", "--data-dir", "d", "--assets", "a", "--scene",
                                    "s.json", "--seed", "18446744073709551615", "--debug-log"});
  // An ASSERT rather than an EXPECT: a refused line ends the test here with the parser's message,
  // before Value() is read from a failed result.
  ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
  const CommandLine& cl = parsed.Value();
  EXPECT_TRUE(cl.headless);
  EXPECT_TRUE(cl.showDebugLog);
  EXPECT_EQ(cl.frames, 0);
  EXPECT_EQ(cl.dataDir, "d");
  EXPECT_EQ(cl.assetDir, "a");
  EXPECT_EQ(cl.scene, "s.json");
  EXPECT_EQ(cl.seed, 18446744073709551615u);
  EXPECT_FALSE(cl.scriptFile);

  // Parsed apart from the list above because --script and --frames refuse each other, so no single
  // command line can cover both.
  auto scripted = CommandLine::Parse({"--script", "run.json"});
  ASSERT_TRUE(scripted.Ok()) << scripted.ErrorMessage();
  EXPECT_EQ(scripted.Value().scriptFile, "run.json");
  EXPECT_FALSE(scripted.Value().frames);
  EXPECT_FALSE(scripted.Value().headless);

  // --ad-setting may be repeated. Each use adds one pair, split at the equals sign and kept in the
  // order given; the value stays text here, although its name and range are already checked while
  // parsing.
  auto ads = CommandLine::Parse({"--ad-setting", "fillRate=0.5", "--ad-setting", "autoClose=true", "--ad-sdk-key-file", "k"});
  ASSERT_TRUE(ads.Ok()) << ads.ErrorMessage();
  EXPECT_EQ(ads.Value().adSettings, (std::vector<std::pair<std::string, std::string>>{{"fillRate", "0.5"}, {"autoClose", "true"}}));
  EXPECT_EQ(ads.Value().adSdkKeyFile, "k");
}

TEST(CommandLineTest, ReadsTheLevelsCheck) {
  auto plain = CommandLine::Parse({"levels", "check"});
  ASSERT_TRUE(plain.Ok()) << plain.ErrorMessage();
  EXPECT_TRUE(plain.Value().levelsCheck);
  EXPECT_FALSE(plain.Value().levelsSolve);
  // --assets goes along with levels check, whereas --headless and --data-dir are refused there.
  auto solved = CommandLine::Parse({"levels", "check", "--solve", "--assets", "a"});
  ASSERT_TRUE(solved.Ok()) << solved.ErrorMessage();
  EXPECT_TRUE(solved.Value().levelsSolve);
  EXPECT_EQ(solved.Value().assetDir, "a");
  EXPECT_FALSE(CommandLine::Parse({"--headless"}).Value().levelsCheck);
  // The assignment is one argument split at commas. -1 is the lowest entry allowed, so "0,-1,2"
  // gives three numbers, while "0,-2" and "0,,1" are refused.
  auto played = CommandLine::Parse({"levels", "play", "3", "0,-1,2", "--trace"});
  ASSERT_TRUE(played.Ok()) << played.ErrorMessage();
  EXPECT_EQ(played.Value().levelsPlay, 3);
  EXPECT_EQ(played.Value().playAssignment, (std::vector<int>{0, -1, 2}));
  EXPECT_TRUE(played.Value().playTrace);
  // The options depend on one another: --replays needs --fair, and --fair, --jobs, --level and
  // --seed need --solve. Dropping --solve from this list would make it a refusal. --level adds to
  // a list, so 3 and 7 are both kept.
  auto fair = CommandLine::Parse({"levels", "check", "--solve", "--fair", "--replays", "5", "--jobs", "4", "--level", "3",
                                  "--level", "7", "--seed", "9"});
  ASSERT_TRUE(fair.Ok()) << fair.ErrorMessage();
  EXPECT_TRUE(fair.Value().levelsFair);
  EXPECT_EQ(fair.Value().levelsReplays, 5);
  EXPECT_EQ(fair.Value().levelsJobs, 4u);
  EXPECT_EQ(fair.Value().levelsOnly, (std::vector<int>{3, 7}));
  EXPECT_EQ(fair.Value().seed, 9u);
  // --hand belongs to levels play alone; levels check calls it an unknown option.
  auto hand = CommandLine::Parse({"levels", "play", "3", "0", "--hand", "12"});
  ASSERT_TRUE(hand.Ok()) << hand.ErrorMessage();
  EXPECT_EQ(hand.Value().playHand, 12u);
}

TEST(CommandLineTest, ReadsTheUiCapture) {
  // The scene and the object are positional and both required. The scene lands in the same field
  // that --scene fills in a plain run.
  auto defaults = CommandLine::Parse({"ui", "capture", "scenes/s.json", "Panel", "--assets", "a"});
  ASSERT_TRUE(defaults.Ok()) << defaults.ErrorMessage();
  EXPECT_TRUE(defaults.Value().uiCapture);
  EXPECT_EQ(defaults.Value().scene, "scenes/s.json");
  EXPECT_EQ(defaults.Value().captureObject, "Panel");
  EXPECT_FALSE(defaults.Value().captureTweenList);
  // The value is split at the colon into a list name and an index: "out:2" gives "out" and 2.
  // Other names and negative indexes are refused.
  auto tween = CommandLine::Parse({"ui", "capture", "s.json", "Panel", "--tween", "out:2"});
  ASSERT_TRUE(tween.Ok()) << tween.ErrorMessage();
  EXPECT_EQ(tween.Value().captureTweenList, "out");
  EXPECT_EQ(tween.Value().captureTweenIndex, 2);
}

TEST(CommandLineTest, ReadsTheWinVariation) {
  auto defaults = CommandLine::Parse({"levels", "vary"});
  ASSERT_TRUE(defaults.Ok()) << defaults.ErrorMessage();
  EXPECT_TRUE(defaults.Value().levelsVary);
  // Without --trials the count is 8, so a changed default shows up here.
  EXPECT_EQ(defaults.Value().varyTrials, 8);
  EXPECT_EQ(CommandLine::Parse({"levels", "vary", "--trials", "3"}).Value().varyTrials, 3);
}

TEST(CommandLineTest, ReadsTheRandomPlayer) {
  auto defaults = CommandLine::Parse({"play-random"});
  ASSERT_TRUE(defaults.Ok()) << defaults.ErrorMessage();
  EXPECT_TRUE(defaults.Value().playRandom);
  // With no limit given, all three stay unset, which keeps "not asked for" apart from a number the
  // player typed.
  EXPECT_FALSE(defaults.Value().playMinutes || defaults.Value().playLaunches || defaults.Value().playActions);
  EXPECT_FALSE(defaults.Value().playNoRegrabs);
  auto soak = CommandLine::Parse({"play-random", "--seed", "7", "--minutes", "0.5", "--actions", "9", "--no-regrabs", "--data-dir", "d"});
  ASSERT_TRUE(soak.Ok()) << soak.ErrorMessage();
  EXPECT_EQ(soak.Value().seed, 7u);
  EXPECT_EQ(soak.Value().playMinutes, 0.5);
  EXPECT_EQ(soak.Value().playActions, 9);
  EXPECT_TRUE(soak.Value().playNoRegrabs);
  EXPECT_EQ(soak.Value().dataDir, "d");
  // Needs its own command line, since --minutes and --launches cannot be given together.
  EXPECT_EQ(CommandLine::Parse({"play-random", "--launches", "4"}).Value().playLaunches, 4);
}

TEST(CommandLineTest, RefusesWhatItCannotUse) {
  // The message is only the beginning of the expected error, so a row can stop before a long list
  // of options.
  struct Case {
    Args args;
    const char* message;
  };
  // Several rows pin where an option is valid: a sub-command's own option used elsewhere is
  // "unknown", while a general option given to a sub-command gets that sub-command's "take only"
  // message. The --script and --frames pair appears in both orders because the refusal must not
  // depend on which comes first.
  const Case cases[] = {
      {{"--fly"}, "unknown option \"--fly\""},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "10x"}, "--frames needs a whole number of 0 or more, got \"10x\""},
      {{"--frames", "-1"}, "--frames needs a whole number of 0 or more, got \"-1\""},
      {{"--frames", "2147483648"}, "--frames needs a whole number of 0 or more, got \"2147483648\""},
      {{"--frames", "1.5"}, "--frames needs a whole number of 0 or more, got \"1.5\""},
      {{"--seed", "abc"}, "--seed needs a whole number, got \"abc\""},
      {{"--seed", "-1"}, "--seed needs a whole number, got \"-1\""},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number, got \"18446744073709551616\""},
      {{"--data-dir", ""}, "--data-dir needs a value, got an empty one"},
      {{"--ad-setting", "fillRate"}, "--ad-setting needs NAME=VALUE, got \"fillRate\""},
      {{"--ad-setting", "fillRate=2"}, "--ad-setting: ad SDK setting fillRate: expected a number from 0 to 1, got \"2\""},
      {{"--ad-setting", "speed=2"}, "--ad-setting: no ad SDK setting is called \"speed\""},
      {{"--script", ""}, "--script needs a value, got an empty one"},
      {{"--script", "s.json", "--frames", "5"}, "--frames does not go with --script"},
      {{"--frames", "5", "--script", "s.json"}, "--frames does not go with --script"},
      {{"levels"}, "levels needs a sub-command"},
      {{"levels", "solve"}, "levels needs a sub-command"},
      {{"--solve"}, "unknown option \"--solve\""},
      {{"levels", "check", "--headless"}, "levels check, play and vary take only"},
      {{"levels", "check", "--data-dir", "d"}, "levels check, play and vary take only"},
      {{"levels", "play", "0", "1"}, "levels play needs a level number of 1 or more, got \"0\""},
      {{"levels", "play", "2", "0,,1"}, "levels play needs an assignment like 0,-1,1"},  // an empty entry
      {{"levels", "play", "2", "0,-2"}, "levels play needs an assignment like 0,-1,1"},  // below -1
      {{"levels", "play", "2"}, "levels needs a sub-command"},                            // no assignment
      {{"levels", "check", "--trace"}, "unknown option \"--trace\""},
      {{"levels", "check", "--fair"}, "levels check takes --fair, --jobs, --level and --seed only with --solve"},
      {{"levels", "check", "--solve", "--replays", "3"}, "levels check takes --replays only with --fair"},
      {{"levels", "check", "--solve", "--jobs", "0"}, "--jobs needs a whole number of 1 or more, got \"0\""},
      {{"levels", "check", "--solve", "--level", "x"}, "--level needs a whole number of 1 or more, got \"x\""},
      {{"levels", "play", "2", "0", "--seed", "3"}, "levels check, play and vary take only"},
      {{"levels", "play", "2", "0", "--hand", "-3"}, "--hand needs a whole number, got \"-3\""},
      {{"levels", "check", "--hand", "3"}, "unknown option \"--hand\""},
      {{"levels", "vary", "--trials", "0"}, "--trials needs a whole number of 1 or more, got \"0\""},
      {{"levels", "check", "--trials", "3"}, "unknown option \"--trials\""},
      {{"ui", "capture", "s.json"}, "ui needs a sub-command"},
      {{"ui", "capture", "--tween", "in:0"}, "ui needs a sub-command"},
      {{"ui", "capture", "s.json", "P", "--tween", "sideways:0"}, "--tween needs in:INDEX"},
      {{"ui", "capture", "s.json", "P", "--tween", "in:-1"}, "--tween needs in:INDEX"},
      {{"ui", "capture", "s.json", "P", "--headless"}, "ui capture takes only"},
      {{"--tween", "in:0"}, "unknown option \"--tween\""},
      {{"play-random", "--minutes", "0"}, "--minutes needs a number of minutes above 0, got \"0\""},
      {{"play-random", "--minutes", "nan"}, "--minutes needs a number of minutes above 0"},
      {{"play-random", "--launches", "0"}, "--launches needs a whole number of 1 or more, got \"0\""},
      {{"play-random", "--actions", "2x"}, "--actions needs a whole number of 1 or more"},
      {{"play-random", "--minutes", "1", "--launches", "2"}, "play-random takes --minutes or --launches, not both"},
      {{"play-random", "--script", "s.json"}, "play-random takes only"},
      {{"--minutes", "3"}, "unknown option \"--minutes\""},
      {{"--no-regrabs"}, "unknown option \"--no-regrabs\""},
  };
  for (const Case& c : cases) {
    // Quoting each argument keeps an empty one visible: the row with an empty data folder shows as
    // '--data-dir' ''. The trace is attached to any failure in this pass of the loop, which
    // otherwise would not tell the rows apart.
    std::string shown;
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    SCOPED_TRACE(shown);
    auto parsed = CommandLine::Parse(c.args);
    // A row that parses ends the whole test, so later rows are not tried; a wrong message below
    // only marks the failure and the loop goes on.
    ASSERT_FALSE(parsed.Ok());
    // Cuts the actual message to the expected length before comparing. A message shorter than
    // expected is taken whole and so still fails.
    EXPECT_EQ(parsed.ErrorMessage().substr(0, std::string(c.message).size()), c.message) << parsed.ErrorMessage();
  }
}

}  // namespace
}  // namespace tiedown
