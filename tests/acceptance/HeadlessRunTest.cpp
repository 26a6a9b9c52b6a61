// Drives the tiedown executable as a person or QA script would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <string>

#include "TempDir.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/log/Log.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace tiedown {
namespace {

struct RunResult {
  int exitCode;
  std::string output;
};

// Runs the game with the arguments; stdout and stderr together.
RunResult Tiedown(const std::string& arguments) {
  std::string command = std::string(TIEDOWN_BINARY) + " " + arguments + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
  int status = pclose(pipe.release());
  return {WEXITSTATUS(status), output};
}

std::optional<int> StoredInt(const std::filesystem::path& dir, const std::string& key) {
  Log log;
  auto opened = SqliteKeyValueStore::Open(dir / "prefs.sqlite3", log);
  if (!opened.store) return std::nullopt;
  return opened.store->GetInt(key);
}

TEST(HeadlessRunTest, FreshDataFolderThenASecondRunThatFindsTheStoredValues) {
  test::TempDir data;
  RunResult first = Tiedown("--headless --frames 10 --data-dir " + data.Path().string());
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("[info] Scene loaded: assets/scenes/game.scene.json"), std::string::npos);
  EXPECT_NE(first.output.find("[info] Quit after 10 frames\n"), std::string::npos) << first.output;
  EXPECT_EQ(first.output.find("[error]"), std::string::npos) << first.output;
  EXPECT_EQ(StoredInt(data.Path(), "Level"), 1);
  EXPECT_EQ(StoredInt(data.Path(), "FirstLaunch"), 1);

  {  // the player got further in between
    Log log;
    auto opened = SqliteKeyValueStore::Open(data.Path() / "prefs.sqlite3", log);
    ASSERT_TRUE(opened.store);
    opened.store->SetInt("Level", 4);
  }
  test::WriteFile(data.Path() / "script.json", R"({"steps": [{"frames": 5}, "appPause", "appResume", {"seconds": 0.5}, "quit"]})");
  RunResult second = Tiedown("--headless --script " + (data.Path() / "script.json").string() + " --data-dir " +
                       data.Path().string());
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("[info] Quit after 35 frames\n"), std::string::npos) << second.output;
  EXPECT_EQ(StoredInt(data.Path(), "Level"), 4) << "a later launch keeps progress";
}

TEST(HeadlessRunTest, BadScriptsAndOptionsStopBeforeAnythingRuns) {
  test::TempDir data;
  struct Case {
    const char* what;
    const char* script;  // null: no script file
    const char* extra;
    const char* message;
  };
  const Case cases[] = {
      {"unknown step", R"({"steps": [{"frames": 1}, {"jump": 3}]})", "",
       "/steps/1: unknown step \"jump\"; steps are frames, seconds"},
      {"negative frames", R"({"steps": [{"frames": -1}]})", "", "/steps/0: frames: expected a whole number"},
      {"not JSON", R"({"steps": [)", "", "invalid JSON"},
      {"pointer without a target", R"({"steps": [{"pointerDown": 5}]})", "",
       "/steps/0: pointerDown: expected [x, y] or an object name, got 5"},
      {"unknown option", nullptr, "--fly", "unknown option \"--fly\""},
      {"frames not a number", nullptr, "--frames many", "--frames needs a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string args = "--headless --data-dir " + (data.Path() / "d").string() + " " + c.extra;
    if (c.script) {
      test::WriteFile(data.Path() / "s.json", c.script);
      args += " --script " + (data.Path() / "s.json").string();
    }
    RunResult run = Tiedown(args);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "d" / "prefs.sqlite3")) << "nothing ran";
  }
}

TEST(HeadlessRunTest, PointerAtAMissingObjectNamesTheStep) {
  test::TempDir data;
  test::WriteFile(data.Path() / "s.json", R"({"steps": [{"frames": 1}, {"click": "NoSuchButton"}]})");
  RunResult run = Tiedown("--headless --data-dir " + data.Path().string() + " --script " + (data.Path() / "s.json").string());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("/steps/1: no object named \"NoSuchButton\""), std::string::npos) << run.output;
}

TEST(HeadlessRunTest, BrokenSceneFileIsOneClearError) {
  test::TempDir data;
  data.Write("assets/scenes/broken.json",
             R"({"objects": [{"components": [{"type": "GameManager", "Godmode": "yes"}]}]})");
  RunResult run = Tiedown("--headless --assets " + (data.Path() / "assets").string() +
                    " --scene scenes/broken.json --data-dir " + (data.Path() / "d").string());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("[error] assets/scenes/broken.json: /objects/0/components/0/Godmode: expected true or "
                            "false, got \"yes\""),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace tiedown
