// The README's example script, taken from the README itself, run against the shipped scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game.h"
#include "ShippedGame.h"
#include "HeadlessRunner.h"
#include "HeadlessScript.h"
#include "TempDir.h"
#include "platform/log/CapturingLogSink.h"

namespace tiedown {
namespace {

// The first JSON block after the sentence that introduces scripts.
std::string ReadmeScript() {
  const std::string readme = test::ReadFile(std::filesystem::path(TIEDOWN_SOURCE_DIR) / "README.md");
  const auto intro = readme.find("A script is a JSON file of steps");
  if (intro == std::string::npos) return {};
  const auto open = readme.find("```json\n", intro);
  if (open == std::string::npos) return {};
  const auto start = open + 8;
  const auto close = readme.find("```", start);
  return close == std::string::npos ? std::string() : readme.substr(start, close - start);
}

TEST(ReadmeScriptTest, TheExampleScriptRunsAgainstTheShippedScene) {
  const std::string text = ReadmeScript();
  ASSERT_NE(text.find("\"steps\""), std::string::npos) << "no example script found in README.md";
  auto script = HeadlessScript::ParseText(text, "README.md");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();

  test::ShippedGameFolder folder;
  Game game(folder.Options());
  CapturingLogSink log;
  game.GetServices().log.AddSink(log);
  ASSERT_TRUE(game.Load().Ok());
  auto ran = RunHeadlessScript(game, script.Value(), "README.md");
  EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage();
  EXPECT_TRUE(game.GetScene().Quitting());
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << "first error: " << (log.Texts(LogLevel::Error).empty() ? "" : log.Texts(LogLevel::Error)[0]);
  game.GetServices().log.RemoveSink(log);
}

// A name is looked up when its step runs: the steps before it have run, the run stops there.
TEST(ReadmeScriptTest, ANameThatIsNotInTheSceneStopsTheRunAtItsStep) {
  auto script = HeadlessScript::ParseText(R"({"steps": [{"frames": 3}, {"click": "GameManager"}, {"pointerMove": "LockEnd"}, {"frames": 5}]})", "s.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  test::ShippedGameFolder folder;
  Game game(folder.Options());
  ASSERT_TRUE(game.Load().Ok());
  auto ran = RunHeadlessScript(game, script.Value(), "s.json");
  ASSERT_FALSE(ran.Ok());
  EXPECT_EQ(ran.ErrorMessage(), "s.json: /steps/2: pointerMove: no object named \"LockEnd\"");
  EXPECT_EQ(game.GetScene().GetTime().FrameCount(), 4u) << "three frames and the click's press frame ran, nothing after";
  game.Quit();
}

}  // namespace
}  // namespace tiedown
