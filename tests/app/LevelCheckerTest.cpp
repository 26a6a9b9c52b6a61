// The content check without the solver: the shipped files pass it, and broken copies of them
// are each reported with the file and what is wrong, all in one run.
#include "LevelChecker.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace tiedown {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void ReplaceIn(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadText(file);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::trunc) << text;
}

std::vector<std::string> Check(const fs::path& assets) {
  LevelChecker::Options options;
  options.assetDir = assets;
  std::vector<std::string> report;
  return LevelChecker(options).Run(report);
}

bool Reported(const std::vector<std::string>& failures, const std::string& a, const std::string& b) {
  return std::any_of(failures.begin(), failures.end(), [&](const std::string& line) {
    return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
  });
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

class LevelCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(TIEDOWN_SOURCE_DIR) / "assets", assets.Path(), fs::copy_options::recursive);
  }
  test::TempDir assets;
};

TEST_F(LevelCheckerTest, TheShippedFilesPass) {
  const auto failures = Check(fs::path(TIEDOWN_SOURCE_DIR) / "assets");
  EXPECT_TRUE(failures.empty()) << Lines(failures);
}

TEST_F(LevelCheckerTest, ReportsEveryBrokenFileWithItsPath) {
  // A mistyped field in one set-up and a level naming a template that is not there.
  ReplaceIn(assets / "levels/level_02.json", "\"radius\": 0.35", "\"radius\": \"big\"");
  ReplaceIn(assets / "levels/level_01.level.json", "levels/level_01.json", "levels/nowhere.json");
  const auto failures = Check(assets.Path());
  EXPECT_TRUE(Reported(failures, "level_02.json", "/objects/")) << Lines(failures);
  EXPECT_TRUE(Reported(failures, "level_01.level.json", "nowhere.json")) << Lines(failures);
}

TEST_F(LevelCheckerTest, RefusesALevelListThatCannotBePlayed) {
  ReplaceIn(assets / "scenes/game.scene.json", "\"repeatFromId\": 2", "\"repeatFromId\": 99");
  const auto failures = Check(assets.Path());
  EXPECT_TRUE(Reported(failures, "game.scene.json", "repeatFromId: 99 is outside the level list")) << Lines(failures);
}

struct CommandRun {
  int exitCode;
  std::string output;
};

// The executable, as an author runs it; standard error joins the output.
CommandRun Tiedown(const std::string& arguments) {
  const std::string command = std::string(TIEDOWN_BINARY) + " " + arguments + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  const int status = pclose(pipe.release());
  return {WEXITSTATUS(status), output};
}

std::vector<std::string> FailLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("FAIL ")) lines.push_back(line);
  return lines;
}

// The level tool says what the ride gave: tied, level 1 is won; untied, its crate is thrown off
// and it is lost.
TEST(LevelPlayTest, TellsAWonRideFromALostOne) {
  const std::string assets = (fs::path(TIEDOWN_SOURCE_DIR) / "assets").string();
  struct Case {
    const char* assignment;
    int exitCode;
    const char* said;
  };
  for (const Case& c : {Case{"0", 0, "levels play: level 1 won\n"}, Case{"-1", 1, "levels play: level 1 lost\n"}}) {
    SCOPED_TRACE(c.assignment);
    const CommandRun run = Tiedown(std::string("levels play 1 ") + c.assignment + " --assets " + assets);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_TRUE(run.output.ends_with(c.said)) << run.output;
  }
}

// At the largest stored level a win leaves the number where it was, and is still a win. With
// the repeat from position 0 that level is level 7 ((2147483647 - 1) mod 40 = 6, its position).
TEST(LevelPlayTest, AWinAtTheLargestStoredLevelIsAWin) {
  test::TempDir dir;
  const fs::path assets = dir / "assets";
  fs::copy(fs::path(TIEDOWN_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  ReplaceIn(assets / "scenes/game.scene.json", "\"repeatFromId\": 2", "\"repeatFromId\": 0");
  const CommandRun run = Tiedown("levels play 2147483647 0 --assets " + assets.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.output.ends_with("levels play: level 2147483647 won\n")) << run.output;
}

// A value the level data cannot be played with is refused when its file loads: one line naming
// the file that holds it, its JSON path and what is allowed, however many files load that one.
TEST(LevelDataCheckTest, RefusesEachBadValueWithOneLineNamingItsFilePathAndRange) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* says;  // "<JSON path ending>: <message>"
  };
  const Case cases[] = {
      {"levels/level_03.json", "\"travelTime\": 8.0", "\"travelTime\": 0",
       "/components/0/travelTime: expected a number above 0, got 0.0"},
      {"levels/level_03.json", "\"maxMovementSpeed\": 7", "\"maxMovementSpeed\": -7",
       "/components/0/maxMovementSpeed: expected a number above 0, got -7.0"},
      {"scenes/game.scene.json", "\"travelTime\": 8, \"maxMovementSpeed\": 3", "\"travelTime\": 0, \"maxMovementSpeed\": 3",
       "/components/1/travelTime: expected a number above 0, got 0.0"},
      {"scenes/game.scene.json", "\"repeatFromId\": 2", "\"repeatFromId\": 40",
       "/components/0/repeatFromId: 40 is outside the level list: the 0-based position the repeat starts from, 0 to 39 for 40 levels"},
      {"scenes/game.scene.json", "\"repeatFromId\": 2", "\"repeatFromId\": -1",
       "/components/0/repeatFromId: -1 is outside the level list: the 0-based position the repeat starts from, 0 to 39 for 40 levels"},
      {"scenes/game.scene.json", "\"repeatFromId\": 2", "\"repeatFromId\": 2, \"setCurrentLevelNum\": true",
       "/components/0/currentLevelNum: expected a level number from 1 to 2147483647, got 0"},
      {"scenes/game.scene.json", "\"levels\": [\"levels/level_01.level.json\"", "\"levels\": [null",
       "/components/0/levels/0: expected a level file, got null"},
      {"scenes/game.scene.json", "\"levelSetupContainer\": \"#levelSlot\", ", "",
       "/components/0/levelSetupContainer: expected a reference (\"#id\"), got none"},
      // What the managers read through at run time without testing it.
      {"scenes/game.scene.json", "\"poolUnits\": [{\"template\": \"audio/one_shot_source.json\"", "\"poolUnits\": [{\"template\": null",
       "/components/0/poolUnits/0/template: expected a template path, got none"},
      {"scenes/game.scene.json", "\"mixerGroupSound\": \"#mixerSound\",", "",
       "/components/0/mixerGroupSound: expected a reference (\"#id\"), got none"},
      {"scenes/game.scene.json", "\"musicClips\": [\"audio/music_road.wav\"", "\"musicClips\": [null",
       "/components/0/musicClips/0: expected a clip (an audio file path), got null"},
      {"scenes/game.scene.json", "\"audioOneShotTemplate\": \"audio/one_shot_source.json\"",
       "\"audioOneShotTemplate\": \"levels/level_01.json\"",
       "/components/0/audioOneShotTemplate: expected a template whose root object has an AudioSource, got assets/levels/level_01.json"},
      {"scenes/game.scene.json", "\"uiBlock\": \"#uiBlock\", ", "", "/components/0/uiBlock: expected a reference (\"#id\"), got none"},
      {"scenes/game.scene.json", "\"target\": \"#truck\", ", "", "/components/0/target: expected a reference (\"#id\"), got none"},
      {"scenes/game.scene.json", "\"wheels\": [\"#wheelFL\"", "\"wheels\": [null",
       "/components/1/wheels/0: expected a reference (\"#id\"), got null"},
      {"scenes/game.scene.json", "{\"type\": \"RigidBody\", \"kinematic\": true}, {\"type\": \"Truck\"", "{\"type\": \"Truck\"",
       "/components/0: expected a RigidBody on the truck's object: the ride moves the truck by its body"},
      {"levels/level_03.json", "\"_lock\": \"#lock0\",", "\"_lock\": null,",
       "/components/0/_lock: expected a reference (\"#id\"), got none"},
      {"levels/level_03.json", "\"lockAnchor\": \"#locker0Anchor\",", "\"lockAnchor\": null,",
       "/components/1/lockAnchor: expected a reference (\"#id\"), got none"},
      // No rope, no attempt: the level could be neither won nor lost.
      {"levels/level_02.level.json", "levels/level_02.json", "audio/one_shot_source.json",
       "/levelSetup: expected a set-up with a rope unit (a RopeUnit on an active object), assets/audio/one_shot_source.json has none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.from + " -> " + c.to);
    test::TempDir dir;
    const fs::path assets = dir / "assets";
    fs::copy(fs::path(TIEDOWN_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    ReplaceIn(assets / c.file, c.from, c.to);
    const CommandRun run = Tiedown("levels check --assets " + assets.string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const auto lines = FailLines(run.output);
    EXPECT_EQ(lines.size(), 1u) << run.output;
    if (lines.empty()) continue;
    const bool inObject = std::string(c.says).starts_with("/components/");
    EXPECT_TRUE(lines[0].starts_with("FAIL assets/" + std::string(c.file) + (inObject ? ": /objects/" : ": /"))) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(c.says)) << lines[0];
  }
}

TEST_F(LevelCheckerTest, RefusesAGameplayManagerCreatedBeforeTheLevelManager) {
  const fs::path scene = assets / "scenes/game.scene.json";
  std::string text = ReadText(scene);
  // Swap the two managers' component types, so the gameplay manager comes first in the file.
  const std::string level = "{\"type\": \"LevelManager\"";
  const std::string gameplay = "{\"type\": \"GameplayManager\"";
  const auto l = text.find(level);
  const auto g = text.find(gameplay);
  ASSERT_TRUE(l != std::string::npos && g != std::string::npos && l < g);
  const std::string levelObject = text.substr(l, text.find('}', text.find("repeatFromId", l)) + 1 - l);
  const std::string gameplayObject = text.substr(g, text.find('}', g) + 1 - g);
  text.replace(g, gameplayObject.size(), levelObject);
  text.replace(l, levelObject.size(), gameplayObject);
  std::ofstream(scene, std::ios::trunc) << text;
  const auto failures = Check(assets.Path());
  EXPECT_TRUE(Reported(failures, "game.scene.json", "LevelManager reaches the bus after the GameplayManager"))
      << Lines(failures);
}

}  // namespace
}  // namespace tiedown

namespace tiedown {
namespace {

struct ShippedLevel {
  int number = 0;  // its place in the play order, from 1
  std::string file;
  std::vector<int> winning;
  friend void PrintTo(const ShippedLevel& level, std::ostream* out) { *out << level.file; }
};

// The scene's level list in play order, each with the win its file records.
std::vector<ShippedLevel> ShippedLevels(const fs::path& assets) {
  std::vector<ShippedLevel> levels;
  const auto scene = nlohmann::json::parse(ReadText(assets / "scenes/game.scene.json"));
  for (const auto& object : scene["objects"])
    for (const auto& component : object.value("components", nlohmann::json::array()))
      if (component.value("type", "") == "LevelManager")
        for (const auto& file : component["levels"]) {
          const auto level = nlohmann::json::parse(ReadText(assets / file.get<std::string>()));
          levels.push_back({static_cast<int>(levels.size()) + 1, file.get<std::string>(),
                            level.value("winningAssignment", std::vector<int>{})});
        }
  return levels;
}

// Read when the tests are registered, so that each level is a test of its own and CTest runs
// them side by side. A list that does not read registers nothing here; the count check below
// then fails with the cause.
std::vector<ShippedLevel> ShippedLevelsOrNone() {
  try {
    return ShippedLevels(fs::path(TIEDOWN_SOURCE_DIR) / "assets");
  } catch (const std::exception&) {
    return {};
  }
}

LevelChecker::Options ShippedAssets() {
  LevelChecker::Options options;
  options.assetDir = fs::path(TIEDOWN_SOURCE_DIR) / "assets";
  return options;
}

class ShippedLevelTest : public ::testing::TestWithParam<ShippedLevel> {};

// Every shipped level keeps the win it records: replayed through the pointer as a player's
// drags, it keeps the cargo aboard; and with nothing tied the same ride throws it off.
TEST_P(ShippedLevelTest, ItsRecordedWinWinsAndItsUntiedRideLoses) {
  const ShippedLevel& level = GetParam();
  ASSERT_FALSE(level.winning.empty()) << level.file << " records a win";
  const auto options = ShippedAssets();
  EXPECT_EQ(LevelChecker::Play(options, level.number, level.winning), LevelChecker::Outcome::Won);
  EXPECT_EQ(LevelChecker::Play(options, level.number, std::vector<int>(level.winning.size(), -1)),
            LevelChecker::Outcome::Lost);
}

INSTANTIATE_TEST_SUITE_P(LevelReplay, ShippedLevelTest, ::testing::ValuesIn(ShippedLevelsOrNone()),
                         [](const ::testing::TestParamInfo<ShippedLevel>& level) {
                           std::string name = fs::path(level.param.file).stem().stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedLevelTest);

TEST(LevelReplayTest, TheLevelListHoldsEveryLevelAndRefusesALockerALevelLacks) {
  const auto options = ShippedAssets();
  EXPECT_GE(ShippedLevels(options.assetDir).size(), 20u) << "the shipped level list";
  EXPECT_EQ(LevelChecker::Play(options, 1, {7}), LevelChecker::Outcome::NotPlayable) << "a locker level 1 lacks";
}

// A recorded win played as a hand plays it: the screen points rounded to a thousandth of a
// pixel, or the paths strayed by up to 30 px with other paces and waits before each drag and the
// ride. The ride owes nothing to the way the ropes were tied, so it ends to the bit where the
// checker's exact drags end it.
TEST(LevelReplayTest, ARecordedWinEndsTheSameHoweverAHandDragsIt) {
  const auto options = ShippedAssets();
  const auto levels = ShippedLevels(options.assetDir);
  ASSERT_GE(levels.size(), 14u);
  const ShippedLevel& level = levels[13];
  std::string exact;
  ASSERT_EQ(LevelChecker::Play(options, level.number, level.winning, &exact), LevelChecker::Outcome::Won);
  for (const LevelChecker::DragVariation variation : {LevelChecker::DragVariation{0, 1.0f / 1024, 0, 0},
                                                      LevelChecker::DragVariation{1, 1.0f / 1024, 30, 40},
                                                      LevelChecker::DragVariation{2, 1.0f / 1024, 30, 40}}) {
    SCOPED_TRACE(variation.seed);
    LevelChecker::Options hand = options;
    hand.variation = variation;
    std::string poses;
    EXPECT_EQ(LevelChecker::Play(hand, level.number, level.winning, &poses), LevelChecker::Outcome::Won);
    EXPECT_EQ(poses, exact);
  }
}

// The last level, with three ropes and three rows of cargo, played twice here and once in a
// child process, ends with every body in the same place to the bit.
TEST(LevelReplayTest, AWholeRideEndsTheSameToTheBitInThisProcessAndAnother) {
  LevelChecker::Options options;
  options.assetDir = fs::path(TIEDOWN_SOURCE_DIR) / "assets";
  const auto levels = ShippedLevels(options.assetDir);
  ASSERT_FALSE(levels.empty());
  const int last = static_cast<int>(levels.size());
  const std::vector<int> assignment = levels.back().winning;
  std::string first, second;
  ASSERT_EQ(LevelChecker::Play(options, last, assignment, &first), LevelChecker::Outcome::Won);
  ASSERT_EQ(LevelChecker::Play(options, last, assignment, &second), LevelChecker::Outcome::Won);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);

  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    std::string poses;
    LevelChecker::Play(options, last, assignment, &poses);
    const ssize_t written = write(pipeEnds[1], poses.data(), poses.size());
    _exit(written == static_cast<ssize_t>(poses.size()) ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string other;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) other.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(first, other);
}

// Lines of a solver's report that must not depend on how the plays were spread over processes:
// everything but the timings.
std::vector<std::string> Figures(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("solver: ") || (line.find("assignments") == std::string::npos && line.find("win") == std::string::npos))
      continue;
    lines.push_back(line.substr(0, line.rfind(", ")));
  }
  return lines;
}

// The pool hands each play's outcome back to its own assignment however many run at once, and a
// hand-like replay is its seed's: the same figures with one play at a time or several.
TEST(LevelSolverTest, GivesTheSameFiguresWithOnePlayAtATimeOrSeveral) {
  const std::string assets = (fs::path(TIEDOWN_SOURCE_DIR) / "assets").string();
  const std::string solve = "levels check --solve --fair --replays 2 --level 1 --level 2 --seed 3 --assets " + assets;
  const CommandRun alone = Tiedown(solve + " --jobs 1");
  const CommandRun together = Tiedown(solve + " --jobs 4");
  EXPECT_EQ(alone.exitCode, 0) << alone.output;
  EXPECT_EQ(Figures(alone.output), Figures(together.output)) << alone.output << together.output;
  EXPECT_NE(alone.output.find("level 1: 2 assignments (0 not playable by a drag), 1 win (share 0.500), fewest ropes to win 1"),
            std::string::npos)
      << alone.output;
  EXPECT_NE(alone.output.find("level 1: fairness: winning assignments won 2 of 2 hand-like replays, losing ones lost 2 of 2"),
            std::string::npos)
      << alone.output;
}

// A hand-like replay drags otherwise than the script (another press point on the lock end,
// another pace, another wait) and the same way every time its seed is played.
TEST(LevelSolverTest, AHandLikeReplayDiffersFromTheScriptAndRepeatsWithItsSeed) {
  const std::string play = "levels play 1 0 --trace --assets " + (fs::path(TIEDOWN_SOURCE_DIR) / "assets").string();
  // Where the press landed and how many frames the whole run took.
  auto drags = [](const std::string& output) {
    std::string seen;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
      if (line.find("the press on the lock end at") != std::string::npos || line.find("Quit after") != std::string::npos)
        seen += line + "\n";
    return seen;
  };
  const CommandRun scripted = Tiedown(play);
  const CommandRun hand = Tiedown(play + " --hand 11");
  const CommandRun again = Tiedown(play + " --hand 11");
  const CommandRun other = Tiedown(play + " --hand 12");
  for (const CommandRun* run : {&scripted, &hand, &again, &other}) EXPECT_EQ(run->exitCode, 0) << run->output;
  EXPECT_FALSE(drags(hand.output).empty()) << hand.output;
  EXPECT_EQ(drags(hand.output), drags(again.output));
  EXPECT_NE(drags(hand.output), drags(scripted.output));
  EXPECT_NE(drags(hand.output), drags(other.output));
}

}  // namespace
}  // namespace tiedown
