// The seeded random player, run as a tester runs it: the executable's command line, a data
// folder on disk, and the scripts it prints replayed through the executable.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "platform/log/Log.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace tiedown {
namespace {

namespace fs = std::filesystem;

struct ShellRun {
  int exitCode;
  std::string output;
};

ShellRun Shell(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  std::string output;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
  const int status = pclose(pipe.release());
  return {WEXITSTATUS(status), output};
}

int Figure(const std::string& output, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(output, m, std::regex(pattern))) return -1;
  return std::stoi(m[1]);
}

std::optional<int> StoredLevel(const fs::path& data) {
  Log log;
  auto opened = SqliteKeyValueStore::Open(data / "prefs.sqlite3", log);
  return opened.store ? opened.store->GetInt("Level") : std::nullopt;
}

// A bounded run of what `make soak` runs for as long as asked: several launches on one data
// folder, re-grabs included, with every invariant checked after every step.
TEST(RandomPlayerTest, ASeededRunOverSeveralLaunchesFindsNothing) {
  test::TempDir data;
  const ShellRun run = Shell(std::string(TIEDOWN_BINARY) + " play-random --seed 1 --launches 3 --actions 60 --data-dir " +
                        data.Path().string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(", 0 faults\n"), std::string::npos) << run.output;
  EXPECT_EQ(Figure(run.output, R"((\d+) launches)"), 3) << run.output;
  EXPECT_GT(Figure(run.output, R"((\d+) re-grab,)"), 0) << "the run walks no re-grab:\n" << run.output;
  const int wins = Figure(run.output, R"((\d+) wins)");
  EXPECT_GT(wins, 0) << "the run wins no level:\n" << run.output;
  EXPECT_EQ(StoredLevel(data.Path()), 1 + wins) << run.output;
}

// A control that logs an error when pressed: the player presses it, says so, and the scripts
// it prints make the executable press it again.
TEST(RandomPlayerTest, AFaultIsPrintedAsScriptsThatReproduceIt) {
  test::TempDir folder;
  const fs::path assets = fs::path(TIEDOWN_SOURCE_DIR) / "assets";
  nlohmann::ordered_json scene;
  std::ifstream(assets / "scenes/game.scene.json") >> scene;
  bool planted = false;
  for (auto& object : scene["objects"])
    if (object.value("id", "") == "mainMenuSettings")
      for (auto& component : object["components"])
        if (component["type"] == "ButtonMessage") {
          component["windowToggle"]["windowType"] = 80;  // a shop window, which the scene does not have
          planted = true;
        }
  ASSERT_TRUE(planted);
  const fs::path broken = folder.Path() / "broken.scene.json";
  std::ofstream(broken) << scene.dump();

  const ShellRun run = Shell(std::string(TIEDOWN_BINARY) + " play-random --seed 1 --launches 3 --actions 60 --scene " +
                        broken.string() + " --data-dir " + (folder.Path() / "data").string());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("FAULT in launch "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[error] Got no window of type Shop"), std::string::npos) << run.output;

  // The printed commands, in order, on the fresh folder they name.
  std::istringstream lines(run.output);
  std::string replayed;
  int commands = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  rm -rf ") && !line.starts_with(std::string("  ") + TIEDOWN_BINARY)) continue;
    const ShellRun step = Shell(line);
    if (!line.starts_with("  rm")) ++commands, replayed = step.output;
  }
  // A fault keeps the player's work folder for whoever looks into it; this one is done.
  std::smatch kept;
  if (std::regex_search(run.output, kept, std::regex("Journals and logs: (\\S+)"))) fs::remove_all(kept[1].str());
  ASSERT_GT(commands, 0) << run.output;
  EXPECT_NE(replayed.find("[error] Got no window of type Shop"), std::string::npos) << replayed;
}

}  // namespace
}  // namespace tiedown
