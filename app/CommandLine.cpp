/*
 * Turns the program's arguments into a CommandLine, or into an error whose text can be shown to
 * the user. Parse works in three stages: a leading sub-command sets the mode and takes its
 * positional arguments, a loop reads the options that follow, and checks at the end refuse
 * combinations that do not go together. The mode has to be known first, because many options are
 * recognised only in their own mode. The first problem found ends the parse, so a caller gets
 * either a complete result or one message.
 */
#include "CommandLine.h"

#include <algorithm>

#include "platform/base/NumberText.h"
#include "platform/localads/LocalAdSdkSettings.h"
#include "platform/log/LogText.h"

namespace tiedown {

// One string literal joined from its pieces, so the caller has nothing to free. The text is
// written by hand, apart from Parse: an option added, renamed or given another default there has
// to be changed here too.
const char* CommandLine::Usage() {
  return "usage: tiedown [--headless] [--script FILE] [--frames N] [--data-dir DIR] [--assets DIR]\n"
         "               [--scene PATH] [--seed N] [--screenshot-size WxH] [--debug-log]\n"
         "               [--ad-setting NAME=VALUE]... [--ad-sdk-key-file FILE] [--help]\n"
         "       tiedown levels check [--solve [--fair [--replays N]] [--jobs N] [--level N]... [--seed N]]\n"
         "               [--assets DIR] [--scene PATH]\n"
         "       tiedown levels play LEVEL ASSIGNMENT [--trace] [--hand SEED] [--assets DIR] [--scene PATH]\n"
         "       tiedown levels vary [--trials N] [--assets DIR] [--scene PATH]\n"
         "       tiedown ui capture SCENE OBJECT [--tween in|out|tweens:INDEX] [--assets DIR]\n"
         "       tiedown play-random [--seed N] [--minutes M | --launches N] [--actions N] [--no-regrabs]\n"
         "               [--data-dir DIR] [--assets DIR] [--scene PATH]\n"

         "  --headless      run without a window as fast as it goes at a fixed 1/60 s per frame,\n"
         "                  with recorded sound and haptics; without it the game opens a window\n"
         "  --script FILE   drive the run with a JSON script of steps (see README)\n"
         "  --frames N      frames to run before quitting (headless default 120; otherwise\n"
         "                  until the window is closed); not with --script\n"
         "  --data-dir DIR  where saves live (default $XDG_DATA_HOME/tiedown)\n"
         "  --assets DIR    the asset folder (default: the one built in)\n"
         "  --scene PATH    scene file relative to the asset folder (default scenes/game.scene.json)\n"
         "  --seed N        seed of the shared random generator\n"
         "  --screenshot-size WxH\n"
         "                  pixels of a script's screenshots (default 1080x1920)\n"
         "  --debug-log     also print debug lines (haptics and the like)\n"
         "  --ad-setting NAME=VALUE\n"
         "                  a setting of the local test-mode ad SDK (see README), over the data\n"
         "                  folder's ad-sdk.json and the TIEDOWN_AD_* environment\n"
         "  --ad-sdk-key-file FILE\n"
         "                  read the ad SDK key from FILE (else TIEDOWN_AD_SDK_KEY; without a key\n"
         "                  the game runs without ads)\n"
         "  levels check    load every scene, level and template and check the level list;\n"
         "                  with --solve also play every rope-to-locker assignment of each level\n"
         "                  (--jobs N plays at once, --level N only that level) and check the\n"
         "                  ramp; --fair also replays the outcomes with hand-like drags, seeded\n"
         "                  by --seed (default 1), --replays N of each (default 20)\n"
         "  levels play     play LEVEL with each rope tied to the free locker its entry names\n"
         "                  (\"1,-1,0\": -1 leaves a rope alone), printing the log and the result;\n"
         "                  --trace also logs where every body is twice a second of the ride;\n"
         "                  --hand SEED drags as the hand-like replay of that seed does\n"
         "  levels vary     replay every level's recorded win with its screen points rounded, and\n"
         "                  N times (default 8) with paths, frames and waits strayed as a hand's\n"
         "  ui capture      write OBJECT's current rect (anchored position, rotation, scale) into\n"
         "                  the resting values of its UI animation in SCENE (relative to the\n"
         "                  asset folder); with --tween, into that tween's away value instead\n";
}

// A sub-command is looked for in the first place alone. In "--headless levels check" the word
// levels reaches the option loop and is refused as an unknown option.
Result<CommandLine> CommandLine::Parse(const std::vector<std::string>& args) {
  CommandLine cl;
  // Index of the first argument the option loop reads; each sub-command moves it past the words it
  // has used. It stays 0 for a plain run of the game.
  std::size_t first = 0;
  if (!args.empty() && args[0] == "levels") {
    if (args.size() >= 2 && args[1] == "check") {
      cl.levelsCheck = true;
      first = 2;
    } else if (args.size() >= 4 && args[1] == "play") {
      int level = 0;
      // Levels count from 1, so a set levelsPlay is also nonzero. The later tests ask whether the
      // optional is set, not what it holds.
      if (!ParseWholeNumber(args[2], level) || level < 1)
        return Error{"levels play needs a level number of 1 or more, got \"" + args[2] + "\""};
      cl.levelsPlay = level;
      const std::string& list = args[3];
      // Splits at commas. For "0,-1,1" at goes 0, 2, 5 and the items are 0, -1 and 1; the last
      // search finds no comma, min turns that into the length 6, and at becomes 7, which ends the
      // loop. The <= matters for a trailing comma: in "0," at reaches 2, equal to the length, and
      // the empty last item is still read instead of being dropped.
      for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        int locker = 0;
        // -1 is the one negative value allowed, for a rope left alone. Whether the level has that
        // many ropes or lockers is not known here and is not checked.
        if (!ParseWholeNumber(list.substr(at, comma - at), locker) || locker < -1)
          return Error{"levels play needs an assignment like 0,-1,1 (a locker or -1 per rope), got \"" + list + "\""};
        cl.playAssignment.push_back(locker);
        at = comma + 1;
      }
      first = 4;
    } else if (args.size() >= 2 && args[1] == "vary") {
      cl.levelsVary = true;
      first = 2;
    } else {
      // Also reached by "levels play" with its level or assignment left out, since that branch
      // asks for four arguments.
      return Error{"levels needs a sub-command: levels check [--solve], levels play LEVEL ASSIGNMENT, or levels vary"};
    }
  } else if (!args.empty() && args[0] == "play-random") {
    cl.playRandom = true;
    first = 1;
  } else if (!args.empty() && args[0] == "ui") {
    // The size test comes first and guards the indexing after it. A leading dash is refused so
    // that an option written too early is not taken for the scene or the object.
    if (args.size() < 4 || args[1] != "capture" || args[2].empty() || args[3].empty() || args[2].starts_with("-") ||
        args[3].starts_with("-"))
      return Error{"ui needs a sub-command: ui capture SCENE OBJECT [--tween in|out|tweens:INDEX]"};
    cl.uiCapture = true;
    // Replaces the default scene, so the capture works on the named file.
    cl.scene = args[2];
    cl.captureObject = args[3];
    first = 4;
  }
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, and the loop's own step then passes it: with "--frames" at 3, the
    // value is args[4] and the next option read is args[5]. Call it once per option, as a second
    // call would take the following argument too.
    auto value = [&](const char* option) -> Result<std::string> {
      if (i + 1 >= args.size()) return Error{std::string(option) + " needs a value"};
      // An empty folder or file name would quietly mean the working folder, or nothing.
      if (args[i + 1].empty()) return Error{std::string(option) + " needs a value, got an empty one"};
      return args[++i];
    };
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a mistake later on the line still gives an error instead of
      // the help.
      cl.help = true;
    } else if (a == "--solve" && cl.levelsCheck) {
      // Options of one mode test that mode's flag in the same condition. Used elsewhere they match
      // no branch and end at the unknown option error, so no separate check is needed for them.
      cl.levelsSolve = true;
    } else if (a == "--trace" && cl.levelsPlay) {
      cl.playTrace = true;
    } else if (a == "--fair" && cl.levelsCheck) {
      cl.levelsFair = true;
    } else if ((a == "--jobs" || a == "--level" || a == "--replays") && cl.levelsCheck) {
      auto v = value(a.c_str());
      if (!v) return Error{v.ErrorMessage()};
      int count = 0;
      // The upper limit applies to --jobs alone: 256 is accepted and 257 refused, while a level
      // number or a replay count has no limit here beyond what fits an int.
      if (!ParseWholeNumber(v.Value(), count) || count < 1 || (a == "--jobs" && count > 256))
        return Error{a + " needs a whole number of 1 or more, got \"" + v.Value() + "\""};
      // A repeated --jobs or --replays overwrites the earlier one, while each --level adds to the
      // list.
      if (a == "--jobs") cl.levelsJobs = static_cast<unsigned>(count);
      else if (a == "--replays") cl.levelsReplays = count;
      else cl.levelsOnly.push_back(count);
    } else if (a == "--hand" && cl.levelsPlay) {
      auto v = value(a.c_str());
      if (!v) return Error{v.ErrorMessage()};
      // Read into 64 unsigned bits, the width of the stored seed, so a large seed is not cut down.
      std::uint64_t seed = 0;
      if (!ParseWholeNumber(v.Value(), seed)) return Error{"--hand needs a whole number, got \"" + v.Value() + "\""};
      cl.playHand = seed;
    } else if (a == "--trials" && cl.levelsVary) {
      auto v = value(a.c_str());
      if (!v) return Error{v.ErrorMessage()};
      // Parsed straight into the field that holds the default of 8. A failed parse cannot leak a
      // half-set value, because cl is dropped when the error is returned.
      if (!ParseWholeNumber(v.Value(), cl.varyTrials) || cl.varyTrials < 1)
        return Error{"--trials needs a whole number of 1 or more, got \"" + v.Value() + "\""};
    } else if (a == "--tween" && cl.uiCapture) {
      auto v = value(a.c_str());
      if (!v) return Error{v.ErrorMessage()};
      const std::string& text = v.Value();
      // "tweens:2" splits into the list "tweens" and the index 2. Without a colon, list becomes
      // the whole text, and the npos test below stops the condition before the part after the
      // colon is read.
      const auto colon = text.find(':');
      const std::string list = text.substr(0, colon);
      // Starts outside the valid range, where 0 is the first index.
      int index = -1;
      if (colon == std::string::npos || (list != "in" && list != "out" && list != "tweens") ||
          !ParseWholeNumber(text.substr(colon + 1), index) || index < 0)
        return Error{"--tween needs in:INDEX, out:INDEX or tweens:INDEX, got \"" + text + "\""};
      cl.captureTweenList = list;
      cl.captureTweenIndex = index;
    } else if (a == "--no-regrabs" && cl.playRandom) {
      cl.playNoRegrabs = true;
    } else if ((a == "--minutes" || a == "--launches" || a == "--actions") && cl.playRandom) {
      auto v = value(a.c_str());
      if (!v) return Error{v.ErrorMessage()};
      const std::string& text = v.Value();
      if (a == "--minutes") {
        double minutes = 0;
        // Written as !(minutes > 0) so that a NaN, which fails every comparison, is refused along
        // with zero and negatives. The upper limit also keeps out infinity.
        if (!ParseWholeNumber(text, minutes) || !(minutes > 0) || minutes > 1e6)
          return Error{"--minutes needs a number of minutes above 0, got \"" + text + "\""};
        cl.playMinutes = minutes;
      } else {
        // The two counts share their parsing and their message; the option's name decides which
        // field receives the result.
        int count = 0;
        if (!ParseWholeNumber(text, count) || count < 1) return Error{a + " needs a whole number of 1 or more, got \"" + text + "\""};
        (a == "--launches" ? cl.playLaunches : cl.playActions) = count;
      }
    } else if (a == "--debug-log") {
      cl.showDebugLog = true;
    } else if (a == "--ad-setting") {
      auto v = value(a.c_str());
      if (!v) return Error{v.ErrorMessage()};
      const std::string& text = v.Value();
      // Splits at the first equals sign, so a value may contain more of them: "A=b=c" is the name
      // A with the value b=c.
      const auto equals = text.find('=');
      if (equals == std::string::npos) return Error{"--ad-setting needs NAME=VALUE, got " + QuoteForLog(text)};
      std::pair<std::string, std::string> setting{text.substr(0, equals), text.substr(equals + 1)};
      // Checked now, so a mistyped setting stops the run before anything starts.
      LocalAdSdkSettings check;
      if (auto set = check.Set(setting.first, setting.second); !set) return Error{"--ad-setting: " + set.ErrorMessage()};
      // Settings keep the order of the command line, and a repeated name is kept as a further
      // entry rather than merged.
      cl.adSettings.push_back(std::move(setting));
    } else if (a == "--ad-sdk-key-file") {
      auto v = value(a.c_str());
      if (!v) return Error{v.ErrorMessage()};
      // The path is stored as given. The file is not opened here, so a wrong name does not show up
      // as a parse error.
      cl.adSdkKeyFile = v.Value();
    } else if (a == "--script" || a == "--data-dir" || a == "--assets" || a == "--scene" || a == "--frames" ||
               a == "--seed" || a == "--screenshot-size") {
      // These options share the fetching of the value, and the tests below then act on the one
      // that was named. When one is repeated, the last value stands.
      auto v = value(a.c_str());
      if (!v) return Error{v.ErrorMessage()};
      const std::string& text = v.Value();
      if (a == "--script") cl.scriptFile = text;
      if (a == "--data-dir") cl.dataDir = text;
      if (a == "--assets") cl.assetDir = text;
      if (a == "--scene") cl.scene = text;
      if (a == "--frames") {
        int frames = 0;
        // Zero is allowed and differs from leaving the option out: frames is then set, and the
        // checks at the end treat it as given.
        if (!ParseWholeNumber(text, frames) || frames < 0)
          return Error{"--frames needs a whole number of 0 or more, got \"" + text + "\""};
        cl.frames = frames;
      }
      if (a == "--screenshot-size") {
        // Up to 8192 a side: larger than any phone, and within what GLs draw into.
        const auto x = text.find('x');
        // "1080x1920" splits at the first small x into 1080 and 1920. The npos test comes first in
        // the condition, so the halves are not parsed when there is no x.
        int w = 0, h = 0;
        if (x == std::string::npos || !ParseWholeNumber(text.substr(0, x), w) || !ParseWholeNumber(text.substr(x + 1), h) ||
            w < 1 || h < 1 || w > 8192 || h > 8192)
          return Error{"--screenshot-size needs WIDTHxHEIGHT, each from 1 to 8192, such as 1080x1920, got \"" + text +
                       "\""};
        cl.screenshotSize = std::pair{w, h};
      }
      if (a == "--seed") {
        std::uint64_t seed = 0;
        if (!ParseWholeNumber(text, seed)) return Error{"--seed needs a whole number, got \"" + text + "\""};
        cl.seed = seed;
      }
    } else {
      return Error{"unknown option \"" + a + "\""};
    }
  }
  // These checks wait until the loop is done because options may come in any order. They ask
  // whether an optional is set, not its value, so "--seed 0" counts as a seed. Of these three
  // modes check alone may take --seed, and the next test narrows that to runs with --solve.
  if ((cl.levelsCheck || cl.levelsPlay || cl.levelsVary) &&
      (cl.headless || cl.scriptFile || cl.frames || cl.dataDir || cl.screenshotSize || (cl.seed && !cl.levelsCheck)))
    return Error{"levels check, play and vary take only --assets and --scene (and check --solve, --fair, --replays, --jobs, --level, --seed, vary --trials)"};
  if (cl.levelsCheck && !cl.levelsSolve && (cl.levelsFair || cl.levelsJobs || !cl.levelsOnly.empty() || cl.seed))
    return Error{"levels check takes --fair, --jobs, --level and --seed only with --solve"};
  // The test before this one ties --fair to --solve, so --replays needs both.
  if (cl.levelsReplays && !cl.levelsFair) return Error{"levels check takes --replays only with --fair"};
  // --scene is not named in the message because the capture's scene is a positional argument.
  if (cl.uiCapture && (cl.headless || cl.scriptFile || cl.frames || cl.dataDir || cl.seed || cl.showDebugLog || cl.screenshotSize))
    return Error{"ui capture takes only --tween and --assets"};
  // --seed and --data-dir are absent from this list because the random player accepts them. A new
  // option that makes no sense for it has to be added here, or it is accepted without a word.
  if (cl.playRandom && (cl.headless || cl.scriptFile || cl.frames || cl.screenshotSize || cl.showDebugLog || !cl.adSettings.empty() || cl.adSdkKeyFile))
    return Error{"play-random takes only --seed, --minutes, --launches, --actions, --no-regrabs, --data-dir, --assets and --scene"};
  // Both options bound the length of the same run, so they exclude each other; with neither, both
  // stay unset and the caller has to choose a length.
  if (cl.playMinutes && cl.playLaunches) return Error{"play-random takes --minutes or --launches, not both"};
  if (cl.scriptFile && cl.frames)
    return Error{"--frames does not go with --script: the script's steps say how long the run lasts"};
  return cl;
}

}  // namespace tiedown
