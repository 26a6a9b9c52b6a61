#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tiedown {

/// A seeded random player of the shipped game. It plays launch after launch on one data
/// folder, each a fresh game in a child process of its own, through the headless runner's
/// steps (pointer, keys, app pause and resume), picking what to do from what the screen shows
/// (`ActionPicker`), and checks after every step what must hold inside the game
/// (`GameInvariants`). After each launch it checks from outside: the child ended cleanly (no
/// signal, no sanitizer report, no `[error]` line in its log), the store's level is the first
/// level plus every win so far, and the whole analytics file is whole and paired.
///
/// Every step is written down before it runs, so a crash leaves the steps that led to it. The
/// first fault ends the run: the steps of each launch so far become headless scripts in the
/// work folder, and the report prints how to replay them on a fresh data folder, with the
/// failing launch's script in full. The same seed plays the same game.
class RandomPlayer {
 public:
  struct Options {
    std::uint64_t seed = 1;
    /// Keep starting launches until this many minutes have passed; 0: play `launches`.
    double minutes = 0;
    int launches = 3;
    /// Actions per launch; 0: a number drawn per launch (20 to 150).
    int actions = 0;
    /// Re-grabs of tied ropes; off only to work past a known fault in them.
    bool regrabs = true;
    /// Empty: a fresh folder inside the work folder.
    std::filesystem::path dataDir;
    /// Journals, logs and scripts; empty: a fresh folder under the system's temporary one,
    /// removed again when the run finds nothing.
    std::filesystem::path workDir;
    std::filesystem::path assetDir;
    std::string scene = "scenes/game.scene.json";
    /// The executable the printed commands name.
    std::string executable = "tiedown";
  };

  struct Fault {
    int launch = 0;
    /// Steps of the failing launch up to and including the one after which it showed.
    int step = 0;
    std::string action;
    std::string what;
    /// One script per launch, in order; the last is the failing one.
    std::vector<std::filesystem::path> scripts;
  };

  struct Figures {
    int launches = 0;
    int actions = 0;
    int steps = 0;
    /// Level attempts started, level set-ups loaded, wins.
    int attempts = 0;
    int setups = 0;
    int wins = 0;
    int firstLevel = 0;
    int lastLevel = 0;
    /// How often each kind of action was taken ("re-grab", "ride", ...).
    std::map<std::string, int> actionKinds;
    std::optional<Fault> fault;
  };

  explicit RandomPlayer(Options options);

  /// Plays, then writes the figures (and a fault with its reproduction) to `out`.
  Figures Run(std::ostream& out);

 private:
  std::optional<Fault> PlayOne(int index, std::uint64_t seed, int actions, std::optional<int> expectedLevel, Figures& figures);
  std::optional<std::string> CheckFromOutside(int index, Figures& figures);
  void WriteScripts(Fault& fault) const;
  void Print(std::ostream& out, const Figures& figures, double minutes) const;
  std::filesystem::path File(int launch, const char* suffix) const;

  Options options_;
  std::filesystem::path work_;
  std::filesystem::path data_;
  // Lines in analytics.jsonl before each launch, so the whole file is checked launch by launch.
  std::vector<std::size_t> analyticsLinesBefore_;
  // Lines before which a launch saw an attempt given up by going home.
  std::vector<std::size_t> abandonedAt_;
};

}  // namespace tiedown
