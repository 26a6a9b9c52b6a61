// The content check without the solver: the shipped files pass it, and broken copies of them
// are each reported with the file and what is wrong, all in one run.
#include "LevelChecker.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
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
  EXPECT_TRUE(Reported(failures, "game.scene.json", "repeatFromId 99")) << Lines(failures);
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

}  // namespace
}  // namespace tiedown
