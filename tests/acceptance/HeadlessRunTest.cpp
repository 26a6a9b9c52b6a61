// Drives the tiedown executable as a person or QA script would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLines.h"
#include "TempDir.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/log/Log.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace tiedown {
namespace {

// What one run of the executable left behind. The two streams are kept apart because the tests use
// the split: script and option errors must be in errors, while scene and level data errors must be
// in output as log lines.
struct RunResult {
  int exitCode;
  std::string output;  // standard output: the log
  std::string errors;  // standard error: what stopped a run before or outside the game
};

// Runs the game with the arguments (a shell command line), after `launcher` if one is given.
RunResult Tiedown(const std::string& arguments, const std::string& launcher = "") {
  // A pipe from popen carries only standard output, so standard error goes to a file in a folder
  // made for this run. The folder object stays alive until the file has been read in the return
  // statement.
  test::TempDir stderrDir;
  const auto errorsFile = stderrDir.Path() / "stderr";
  // The launcher is joined on as it stands, so it must end with a space. The whole line goes
  // through the shell, which is why an argument written as '' reaches the game as an empty value.
  std::string command = launcher + std::string(TIEDOWN_BINARY) + " " + arguments + " 2>" + errorsFile.string();
  // The deleter closes the pipe if reading throws. On the normal way out the pointer is released
  // first, so pclose runs once and its status can be kept.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  // fgets stops at a newline or after 4095 characters, so a longer log line arrives in pieces that
  // the appending joins again.
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
  // Reading has reached the end of the stream by now; pclose then waits for the process to finish,
  // so the files it wrote can be examined as soon as this function returns.
  int status = pclose(pipe.release());
  return {WEXITSTATUS(status), output, test::ReadFile(errorsFile)};
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Reads a setting through a connection of its own, after the game has exited. A store that does
// not open also gives nullopt, so expecting nullopt does not require a store file to exist.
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
  // The newline is part of the search, so the line must end right after the count and the word.
  EXPECT_NE(first.output.find("[info] Quit after 10 frames\n"), std::string::npos) << first.output;
  EXPECT_EQ(first.output.find("[error]"), std::string::npos) << first.output;
  EXPECT_EQ(StoredInt(data.Path(), "Level"), 1);
  EXPECT_EQ(StoredInt(data.Path(), "FirstLaunch"), 1);

  {  // the player got further in between
    // The block closes this connection before the second run opens the same file. The log is
    // declared before the store, so it is destroyed after it.
    Log log;
    auto opened = SqliteKeyValueStore::Open(data.Path() / "prefs.sqlite3", log);
    ASSERT_TRUE(opened.store);
    opened.store->SetInt("Level", 4);
  }
  test::WriteFile(data.Path() / "script.json", R"({"steps": [{"frames": 5}, "appPause", "appResume", {"seconds": 0.5}, "quit"]})");
  RunResult second = Tiedown("--headless --script " + (data.Path() / "script.json").string() + " --data-dir " +
                       data.Path().string());
  ASSERT_EQ(second.exitCode, 0) << second.output;
  // 5 frames plus half a second at 60 frames a second, which is 30, make 35; pausing, resuming and
  // quitting add no frame.
  EXPECT_NE(second.output.find("[info] Quit after 35 frames\n"), std::string::npos) << second.output;
  EXPECT_EQ(StoredInt(data.Path(), "Level"), 4) << "a later launch keeps progress";
}

/// Runs SQL on a connection of its own; `keepLog` leaves the write-ahead log and its index
/// beside the file, as a process killed after its last write would.
void Sql(const std::filesystem::path& file, const char* sql, bool keepLog = false) {
  // ASSERT_EQ needs a function that returns void, and it leaves only this helper: the calling test
  // goes on after a failure here.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Normally the last connection to close copies the log into the database file and deletes the
  // log and its index. This setting turns that off; the null says the resulting value is not
  // wanted.
  if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A folder the player cannot write (a read-only mount, permissions) still holds readable
// progress: the game shows it, plays on in memory and says so once, touching nothing there.
// Root writes anywhere, so as root the game runs as the user nobody.
TEST(HeadlessRunTest, ReadOnlyDataFolderStillShowsTheSavedLevel) {
  // Stays empty for an ordinary user, and the game is then started directly.
  std::string asPlayer;
  if (getuid() == 0) {
    if (std::system("setpriv --version >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "running as root without setpriv: a folder root cannot write cannot be made";
    // Dropping the supplementary groups matters as much as changing the ids, since a group kept
    // from root could still grant write access. The trailing space separates the launcher from the
    // executable.
    asPlayer = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  // keepLog leaves the last write in the log; keepIndex says whether the index file beside it
  // stays too.
  struct Case {
    const char* what;
    bool keepLog;
    bool keepIndex;
  };
  const Case cases[] = {
      {"saved and closed", false, false},
      {"the last write still in the log, with its index", true, true},
      // SQLite cannot read a log in place without its index in a folder it cannot write.
      {"the last write still in the log, without its index", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir root;
    // The game may run as another user, who needs read and execute rights here to reach the script
    // and the data folder below.
    std::filesystem::permissions(root.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                  std::filesystem::perms::group_exec |
                                                  std::filesystem::perms::others_read |
                                                  std::filesystem::perms::others_exec);
    const auto data = root / "data";
    const auto file = data / "prefs.sqlite3";
    std::filesystem::create_directories(data);
    // WAL mode is recorded in the database file, so the connection that makes the next update uses
    // the log as well without asking for it.
    Sql(file,
        "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
        "INSERT INTO prefs VALUES('FirstLaunch', 1), ('Level', 1)");
    // With keepLog the 5 exists only in the log and the main file still says 1, so a game that
    // ignored the log would show level 1. Without it, closing moves the 5 into the main file.
    Sql(file, "UPDATE prefs SET value = 5 WHERE key = 'Level'", c.keepLog);
    // In the first case closing has already removed the index; removing a file that is not there
    // is no error.
    if (!c.keepIndex) std::filesystem::remove(data / "prefs.sqlite3-shm");
    // The pointer step doubles as the check of the level shown: pointing at an object that does
    // not exist ends a run with exit code 2, so exit code 0 below means Level05 was loaded.
    const auto script = root.Write("script.json", R"({"steps": [{"frames": 2}, {"pointerMove": "Level05"}]})");
    // Both files are compared as one string, so a changed value and a log merged into the database
    // are each noticed.
    const std::string before = test::ReadFile(file) + test::ReadFile(data / "prefs.sqlite3-wal");
    // This replaces the folder's whole mode and leaves out write for everyone, so no file can be
    // created or deleted in it. The files inside keep their own modes.
    std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                           std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);

    RunResult run = Tiedown("--headless --script " + script.string() + " --data-dir " + data.string(), asPlayer);

    // Write permission comes back before the checks, since the files in the folder could not be
    // deleted without it.
    std::filesystem::permissions(data, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    EXPECT_EQ(run.exitCode, 0) << run.errors << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    std::istringstream lines(run.output);
    int storeWarnings = 0;
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("[warning]") && line.find("prefs.sqlite3") != std::string::npos) ++storeWarnings;
    // Exactly one: silence about the unwritable store fails the test just as a repeated warning
    // does.
    EXPECT_EQ(storeWarnings, 1) << run.output;
    EXPECT_NE(run.output.find("was read"), std::string::npos) << run.output;
    // A plain truth check keeps a failure from printing the binary contents of both files.
    EXPECT_TRUE(test::ReadFile(file) + test::ReadFile(data / "prefs.sqlite3-wal") == before) << "the saved data changed";
  }
}

// The development build sends no analytics events, but the app-events SDK still starts and
// counts the launch and the return from the background.
TEST(HeadlessRunTest, AppEventsLandInTheDataFolderAsOneJsonObjectPerLine) {
  test::TempDir data;
  test::WriteFile(data.Path() / "script.json", R"({"steps": [{"frames": 3}, "appPause", "appResume", "quit"]})");
  RunResult run = Tiedown("--headless --script " + (data.Path() / "script.json").string() + " --data-dir " +
                          data.Path().string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::istringstream lines(test::ReadFile(data.Path() / "app-events.jsonl"));
  std::vector<std::string> types;
  for (std::string line; std::getline(lines, line);) {
    // With exceptions turned off, a broken line gives a discarded value, which is not an object,
    // so the next check fails and shows the line.
    const auto parsed = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << line;
    types.push_back(parsed.value("type", ""));
  }
  // The first activation is the launch and the second the resume; the pause itself writes no line.
  EXPECT_EQ(types, (std::vector<std::string>{"initialise", "activation", "activation"}));
}

// An earlier run was killed mid-write: each file ends in part of a line. This run sets the
// parts aside and leaves files whose every line is a whole JSON object.
TEST(HeadlessRunTest, ATornLastLineLeftByAnEarlierRunIsSetAsideNotAppendedTo) {
  test::TempDir data;
  const char* files[] = {"analytics.jsonl", "app-events.jsonl"};
  // One whole line, then a torn one with no newline: {"type":"act is 12 characters long, the count
  // the warning must report.
  for (const char* name : files) data.Write(name, "{\"type\":\"initialise\",\"time\":\"2026-01-01T00:00:00.000Z\"}\n{\"type\":\"act");
  RunResult run = Tiedown("--headless --frames 3 --data-dir " + data.Path().string());
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  for (const char* name : files) {
    SCOPED_TRACE(name);
    EXPECT_NE(run.output.find("[warning] " + (data.Path() / name).string() + " ended in part of a line (12 bytes"),
              std::string::npos)
        << run.output;
    const auto lines = test::JsonLines(data.Path() / name);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["time"], "2026-01-01T00:00:00.000Z") << "the whole lines before stay";
  }
  // The whole line from the earlier run, then this run's initialise and activation, make three.
  // Only this file has its count checked.
  EXPECT_EQ(test::JsonLines(data.Path() / "app-events.jsonl").size(), 3u) << "this run's two lines follow";
}

// Covers mistakes that can be told from the command line and the script text alone. Each must end
// with exit code 2, a message on standard error and an empty log.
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
      {"number beyond a double", R"({"steps": [{"seconds": 1e400}]})", "",
       "/steps/0/seconds: invalid JSON: number overflow parsing '1e400'"},
      {"frames beside a script", R"({"steps": []})", "--frames 5", "--frames does not go with --script"},
      {"unknown option", nullptr, "--fly", "unknown option \"--fly\""},
      {"frames not a number", nullptr, "--frames many", "--frames needs a whole number"},
      {"frames with a tail", nullptr, "--frames 10x", "--frames needs a whole number of 0 or more, got \"10x\""},
      {"seed not a number", nullptr, "--seed abc", "--seed needs a whole number, got \"abc\""},
      {"empty data folder", nullptr, "--data-dir ''", "--data-dir needs a value, got an empty one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder d is never created here, so a store file in it could only come from a game that
    // started. The extra options come after --data-dir, so the empty data folder case gives that
    // option a second time.
    std::string args = "--headless --data-dir " + (data.Path() / "d").string() + " " + c.extra;
    if (c.script) {
      test::WriteFile(data.Path() / "s.json", c.script);
      args += " --script " + (data.Path() / "s.json").string();
    }
    RunResult run = Tiedown(args);
    EXPECT_EQ(run.exitCode, 2) << run.errors;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the prefix.
    EXPECT_EQ(run.errors.rfind(std::string("tiedown: "), 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    // The script given together with --frames is left out here, because that mistake lies in the
    // command line.
    if (c.script && std::string(c.extra).empty()) {  // a command-line error adds the usage
      EXPECT_EQ(Lines(run.errors), 1u) << "one message: " << run.errors;
    }
    EXPECT_EQ(run.output, "") << "nothing ran";
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "d" / "prefs.sqlite3")) << "nothing ran";
  }
}

TEST(HeadlessRunTest, PointerAtAMissingObjectNamesTheStep) {
  test::TempDir data;
  // Steps are counted from 0, so the click is /steps/1 in the message.
  test::WriteFile(data.Path() / "s.json", R"({"steps": [{"frames": 1}, {"click": "NoSuchButton"}]})");
  RunResult run = Tiedown("--headless --data-dir " + data.Path().string() + " --script " + (data.Path() / "s.json").string());
  EXPECT_EQ(run.exitCode, 2);
  // Found only when the step runs, after the earlier steps, and told like every other script error.
  EXPECT_EQ(run.errors, "tiedown: " + (data.Path() / "s.json").string() + ": /steps/1: click: no object named \"NoSuchButton\"\n");
  // The mistake is the script's, so it must not show up as an error in the game's log. The quit
  // line below shows that the game still shut down in order after its one frame.
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[info] Quit after 1 frames\n"), std::string::npos) << run.output;
}

// A screenshot that cannot be written stops the run at its step as a script error, like a
// machine that cannot draw: the file and the cause on standard error, exit code 2.
TEST(HeadlessRunTest, AScreenshotOnAFullDiskStopsTheRunNamingTheFile) {
  test::TempDir data;
  // /dev/full can be opened, but writing to it fails with "no space left", so the failure comes
  // while the image is written rather than when the file is opened.
  test::WriteFile(data.Path() / "s.json", R"({"steps": [{"frames": 1}, {"screenshot": "/dev/full"}, {"frames": 5}]})");
  RunResult run = Tiedown("--headless --screenshot-size 54x96 --data-dir " + data.Path().string() + " --script " +
                          (data.Path() / "s.json").string());
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_EQ(run.errors, "tiedown: " + (data.Path() / "s.json").string() +
                            ": /steps/1: screenshot: /dev/full: cannot be written (No space left on device)\n");
  EXPECT_EQ(run.output.find("[info] Screenshot: /dev/full"), std::string::npos) << run.output;
  // One frame, not six: the step after the failed screenshot did not run.
  EXPECT_NE(run.output.find("[info] Quit after 1 frames\n"), std::string::npos) << run.output;
}

TEST(HeadlessRunTest, BrokenSceneFileIsOneClearError) {
  struct Case {
    const char* what;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"wrong value type", R"({"objects": [{"components": [{"type": "GameManager", "Godmode": "yes"}]}]})",
       "[error] assets/scenes/broken.json: /objects/0/components/0/Godmode: expected true or false, got \"yes\"\n"},
      {"number beyond a double", R"({"objects": [{"position": [0, -1e400, 0]}]})",
       "[error] assets/scenes/broken.json: /objects/0/position/1: invalid JSON: number overflow parsing '-1e400'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir data;
    data.Write("assets/scenes/broken.json", c.text);
    // The assets folder given here holds nothing but the broken scene. The expected message names
    // the file as assets/scenes/broken.json, without the temporary folder's path.
    RunResult run = Tiedown("--headless --assets " + (data.Path() / "assets").string() +
                            " --scene scenes/broken.json --data-dir " + (data.Path() / "d").string());
    // Broken content gives exit code 1, with its error in the log; a bad script or option gives 2.
    EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    const auto errorLines = run.output.find("[error]");
    // The search resumes one character after the first error. With no error at all, npos + 1 wraps
    // to 0 and nothing is found either, so it is the check for the expected line that catches a
    // missing error.
    EXPECT_EQ(run.output.find("[error]", errorLines + 1), std::string::npos) << "one error line: " << run.output;
  }
}

// Shipped level data the game cannot be played with stops it before the first frame, as a
// broken scene file does: never a game with no level on screen (every Home failing).
TEST(HeadlessRunTest, BadLevelDataIsOneClearErrorBeforeAnythingRuns) {
  // One edit to a shipped file: the text from is replaced by to, and the only error line must end
  // with says.
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* says;
  };
  const Case cases[] = {
      {"levels/level_03.json", "\"travelTime\": 8.0", "\"travelTime\": 0",
       "assets/levels/level_03.json: /objects/0/components/0/travelTime: expected a number above 0, got 0.0\n"},
      {"scenes/game.scene.json", "\"repeatFromId\": 2", "\"repeatFromId\": 99",
       "/repeatFromId: 99 is outside the level list: the 0-based position the repeat starts from, 0 to 39 for 40 levels\n"},
      // Level 1 with no rope to pick up, nor for the hint to point at.
      {"levels/level_01.json", "\"id\": \"rope0\",", "\"id\": \"rope0\", \"active\": false,",
       "/levelSetup: expected a set-up with a rope unit (a RopeUnit on an active object), assets/levels/level_01.json has none\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    test::TempDir dir;
    const auto assets = dir.Path() / "assets";
    // Every case gets a fresh copy of the assets, so its one edit is the only difference from the
    // shipped data.
    std::filesystem::copy(std::filesystem::path(TIEDOWN_SOURCE_DIR) / "assets", assets,
                          std::filesystem::copy_options::recursive);
    std::string text = test::ReadFile(assets / c.file);
    const auto at = text.find(c.from);
    // The edit is a plain text replacement of the first match. If the shipped file is reworded or
    // respaced, the test stops here instead of running with unchanged data.
    ASSERT_NE(at, std::string::npos);
    test::WriteFile(assets / c.file, text.replace(at, std::string(c.from).size(), c.to));
    // A fresh data folder starts at level 1, yet the edit to level 3 must stop the run too: level
    // data is checked at loading, not when its level is reached.
    RunResult run = Tiedown("--headless --frames 5 --assets " + assets.string() + " --data-dir " + (dir.Path() / "d").string());
    EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
    const auto error = run.output.find("[error] ");
    ASSERT_NE(error, std::string::npos) << run.output;
    // Cuts out the whole error line with its newline: an error at 10 and a newline at 50 give 41
    // characters. The newline has to be kept because the expected endings include it.
    const std::string line = run.output.substr(error, run.output.find('\n', error) + 1 - error);
    // Only the end is compared, since two of the expected texts leave out the start of the line.
    EXPECT_TRUE(line.ends_with(c.says)) << line;
    EXPECT_EQ(run.output.find("[error]", error + 1), std::string::npos) << "one error line: " << run.output;
    EXPECT_EQ(run.output.find("Quit after"), std::string::npos) << "no frame ran: " << run.output;
    EXPECT_EQ(StoredInt(dir.Path() / "d", "Level"), std::nullopt) << "nothing stored";
  }
}

}  // namespace
}  // namespace tiedown
