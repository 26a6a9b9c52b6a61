#include "LevelChecker.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

#include "Game.h"
#include "core/EventManager.h"
#include "core/ISubscriber.h"
#include "core/ManagedBehaviour.h"
#include "data/DataManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Level.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Locker.h"
#include "gameplay/RopeUnit.h"
#include "platform/assets/Template.h"
#include "platform/physics/RigidBody.h"
#include "platform/services/PhysicsPointerHitTest.h"
#include "platform/scene/Camera.h"

namespace tiedown {
namespace {

namespace fs = std::filesystem;

// A throw-away data folder, so a check never touches the player's saves.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "tiedown-check-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

Game::Options GameOptions(const LevelChecker::Options& o, const fs::path& data) {
  Game::Options g;
  g.assetDir = o.assetDir;
  g.dataDir = data;
  g.scene = o.scene;
  return g;
}

std::vector<std::string> FilesUnder(const fs::path& root, const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(root / folder, ec)) return out;
  for (const auto& entry : fs::directory_iterator(root / folder))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      out.push_back((folder / entry.path().filename()).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Starts the game on `data` with stored level `level`: a first launch stores the number, the
// second launch loads that level as a returning player would.
bool StartAtLevel(Game& game, const LevelChecker::Options& o, const fs::path& data, int level) {
  {
    Game first(GameOptions(o, data));
    if (!first.Load()) return false;
    first.Frames(1);
    DataManager::Instance()->SetLevel(level);
    first.Quit();
  }
  if (!game.Load()) return false;
  // Long enough for the main menu to finish arriving: its input blocker is up until then.
  game.Seconds(0.5);
  return true;
}

Vec2 ScreenOf(Vec3 world) {
  const Vec3 s = GameplayManager::Instance()->GetScene().FindComponent<Camera>()->WorldToScreen(world);
  return Vec2{s.x, s.y};
}
Vec2 ScreenOf(const Transform& t) { return ScreenOf(t.Position()); }

// One line per body of the level: its name and where it is, relative to the truck.
void LogBodies(Game& game, const std::string& when) {
  const Vec3 truck = GameplayManager::Instance()->truck->GetTransform().Position();
  for (auto& body : LevelManager::Instance()->currentLevelSetup->FindAllInSubtree<RigidBody>()) {
    const Vec3 at = body->GetTransform().Position() - truck;
    char line[200];
    std::snprintf(line, sizeof line, "'%s' %s at (%.2f, %.2f, %.2f) from the truck", body->GetSceneObject().Name().c_str(),
                  when.c_str(), at.x, at.y, at.z);
    game.GetScene().GetLog().Info(line);
  }
}

// What the pointer meets at `screen`: a lock end hidden behind a locker cannot be picked up.
void LogUnder(Game& game, Vec2 screen, const std::string& what) {
  auto* hits = game.GetScene().GetServices().Find<PhysicsPointerHitTest>();
  const Ref<SceneObject> under = hits ? hits->ObjectUnder(game.GetScene(), screen) : Ref<SceneObject>{};
  game.GetScene().GetLog().Info(what + " meets " + (under ? "'" + under->Name() + "'" : std::string("nothing")));
}

// The height above the bed that a drag clears: the top of the highest cargo, and some.
float CargoTop() {
  float top = 0;
  for (auto& body : LevelManager::Instance()->currentLevelSetup->FindAllInSubtree<RigidBody>()) {
    const Transform& t = body->GetTransform();
    top = std::max(top, t.Position().y + t.WorldScale().y / 2);
  }
  return top + 0.7f;
}

// The pointer as a variation moves it: the checker's exact points when its seed is 0.
class Hand {
 public:
  explicit Hand(const LevelChecker::DragVariation& v) : v_(v), random_(v.seed) {}
  Vec2 Point(Vec2 p) const {
    if (!(v_.roundTo > 0)) return p;
    return {std::round(p.x / v_.roundTo) * v_.roundTo, std::round(p.y / v_.roundTo) * v_.roundTo};
  }
  Vec2 Stray() {
    if (v_.seed == 0 || !(v_.straysPixels > 0)) return {};
    std::uniform_real_distribution<float> within(-v_.straysPixels, v_.straysPixels);
    const float x = within(random_);
    return {x, within(random_)};
  }
  int Frames(int usual) {
    if (v_.seed == 0) return usual;
    return std::uniform_int_distribution<int>(usual * 2 / 3, usual * 4 / 3)(random_);
  }
  void Wait(Game& game) {
    if (v_.seed == 0 || v_.waitFrames <= 0) return;
    if (const int frames = std::uniform_int_distribution<int>(0, v_.waitFrames)(random_); frames > 0) game.Frames(frames);
  }

 private:
  LevelChecker::DragVariation v_;
  std::mt19937 random_;
};

// A player's drag of a lock end onto a locker: up and over, clear of the cargo, then in towards
// the locker at its own height from the lock's side, so the drag passes over no other locker
// on the way; a few frames per leg so the rope follows.
void DragOverTheTop(Game& game, Vec3 from, Vec3 to, float clearY, bool trace, Hand& hand) {
  InputState& input = game.GetServices().input;
  const float side = to.x + (from.x - to.x) * 0.3f;  // level with the locker, on the lock's side of it
  const Vec3 legs[] = {from, {(from.x + to.x) * 0.5f, clearY, from.z}, {side, to.y, to.z}, to};
  // The press and the drop stay where the checker puts them: only the way between strays.
  const Vec2 strays[] = {{}, hand.Stray(), hand.Stray(), {}};
  hand.Wait(game);
  if (trace) LogUnder(game, ScreenOf(from), "the press on the lock end");
  input.PointerDown(hand.Point(ScreenOf(from)));
  game.Frames(1);
  constexpr int kFramesPerLeg = 24;
  for (int leg = 0; leg < 3; ++leg) {
    const int frames = hand.Frames(kFramesPerLeg);
    for (int f = 1; f <= frames; ++f) {
      const float t = static_cast<float>(f) / static_cast<float>(frames);
      const Vec2 on = ScreenOf(legs[leg] + (legs[leg + 1] - legs[leg]) * t);
      const Vec2 stray{strays[leg].x + (strays[leg + 1].x - strays[leg].x) * t,
                       strays[leg].y + (strays[leg + 1].y - strays[leg].y) * t};
      input.PointerMove(hand.Point({on.x + stray.x, on.y + stray.y}));
      game.Frames(1);
    }
  }
  if (trace) LogUnder(game, ScreenOf(to), "the release on the locker");
  input.PointerUp(hand.Point(ScreenOf(to)));
  game.Frames(2);
}

// Lock ends and lockers are pressed and dropped onto with a finger: two whose screen points are
// closer than this (in the 1080 x 1920 reference; about 6 mm on a phone) cannot be told apart,
// and a drag meant for one ends on the other.
constexpr float kTouchTargetSpacing = 100.0f;

void CheckTouchTargets(const std::string& file, std::vector<std::string>& failures) {
  struct Target {
    std::string name;
    Vec2 at;
  };
  std::vector<Target> targets;
  const Ref<SceneObject> setup = LevelManager::Instance()->currentLevelSetup;
  for (auto& unit : setup->FindAllInSubtree<RopeUnit>())
    targets.push_back({"the lock end of '" + unit->GetSceneObject().Name() + "'", ScreenOf(unit->_lock->GetTransform())});
  for (auto& locker : setup->FindAllInSubtree<Locker>())
    targets.push_back({"'" + locker->GetSceneObject().Name() + "'", ScreenOf(locker->GetTransform())});
  for (std::size_t a = 0; a < targets.size(); ++a)
    for (std::size_t b = a + 1; b < targets.size(); ++b) {
      const Vec2 d{targets[a].at.x - targets[b].at.x, targets[a].at.y - targets[b].at.y};
      const float apart = std::sqrt(d.x * d.x + d.y * d.y);
      if (apart >= kTouchTargetSpacing) continue;
      char line[320];
      std::snprintf(line, sizeof line, "%s: %s and %s are %.0f px apart on screen (at least %.0f): a finger cannot tell them apart",
                    file.c_str(), targets[a].name.c_str(), targets[b].name.c_str(), apart, kTouchTargetSpacing);
      failures.push_back(line);
    }
}

// Hears the truck announce the win. The stored level is no witness: at its largest value a
// win leaves it where it was.
class VictoryWitness final : public ManagedBehaviour, public ISubscriber {
 public:
  bool heard = false;
  void OnCreate() override { SubscribeToBus(*this); }
  void OnDestruction() override { UnsubscribeFromBus(*this); }
  void Reaction(Message message, const MessageParameters&) override { heard = heard || message == Message::Victory; }
};

// A file that fails to load names the files that load it too: the scene through its level
// list, the level through its set-up. Only the innermost message, the file holding the bad
// value, is worth a line; the others end with it.
void KeepInnermost(std::vector<std::string>& failures) {
  std::vector<std::string> kept;
  for (const std::string& line : failures) {
    const bool wraps = std::any_of(failures.begin(), failures.end(), [&](const std::string& other) {
      return other.size() < line.size() && EndsWith(line, ": " + other);
    });
    if (!wraps && std::find(kept.begin(), kept.end(), line) == kept.end()) kept.push_back(line);
  }
  failures = std::move(kept);
}

std::vector<Ref<Locker>> FreeLockers() {
  std::vector<Ref<Locker>> free;
  for (auto& l : LevelManager::Instance()->currentLevelSetup->FindAllInSubtree<Locker>())
    if (!l->currentRopeUnit) free.push_back(l);
  return free;
}

// Plays one assignment (rope i onto locker assignment[i], -1 left alone) through the pointer,
// as a player's drags, then rides. Returns 0 won, 1 lost, 3 could not be played.
int PlayAssignment(const LevelChecker::Options& o, int level, const std::vector<int>& assignment) {
  return static_cast<int>(LevelChecker::Play(o, level, assignment));
}


// Every rope either left alone or on one free locker, each locker holding at most one rope.
void Enumerate(std::size_t rope, std::size_t ropes, int lockers, std::vector<int>& current, std::vector<bool>& used,
               std::vector<std::vector<int>>& out) {
  if (rope == ropes) {
    out.push_back(current);
    return;
  }
  current[rope] = -1;
  Enumerate(rope + 1, ropes, lockers, current, used, out);
  for (int l = 0; l < lockers; ++l) {
    if (used[static_cast<std::size_t>(l)]) continue;
    used[static_cast<std::size_t>(l)] = true;
    current[rope] = l;
    Enumerate(rope + 1, ropes, lockers, current, used, out);
    used[static_cast<std::size_t>(l)] = false;
  }
}

}  // namespace

LevelChecker::LevelChecker(Options options) : options_(std::move(options)) {}

LevelChecker::Outcome LevelChecker::Play(const Options& o, int level, const std::vector<int>& assignment,
                                         std::string* finalPoses) {
  ScratchFolder data;
  Game game(GameOptions(o, data.Path()));
  if (!StartAtLevel(game, o, data.Path(), level)) return Outcome::NotPlayable;
  const Ref<GameplayManager> gameplay = GameplayManager::Instance();
  const VictoryWitness& witness = game.GetScene().CreateObject("VictoryWitness").AddComponent<VictoryWitness>();
  const auto lockers = FreeLockers();
  InputState& input = game.GetServices().input;
  Hand hand(o.variation);
  bool dragged = false;
  for (const int locker : assignment)
    if (locker >= static_cast<int>(lockers.size())) {
      game.GetScene().GetLog().Error("level " + std::to_string(level) + " has " + std::to_string(lockers.size()) +
                                     " free lockers; the assignment names locker " + std::to_string(locker));
      game.Quit();
      return Outcome::NotPlayable;
    }
  for (std::size_t i = 0; i < assignment.size() && i < gameplay->currentRopeUnits.size(); ++i) {
    if (assignment[i] < 0) continue;
    RopeUnit& rope = gameplay->currentRopeUnits[i].Get();
    const Locker& locker = lockers.at(static_cast<std::size_t>(assignment[i])).Get();
    DragOverTheTop(game, rope._lock->GetTransform().Position(), locker.GetTransform().Position(), CargoTop(), o.trace,
                   hand);
    if (locker.currentRopeUnit.TryGet() != &rope) {
      if (o.trace) {
        std::string where = "nowhere";
        for (std::size_t l = 0; l < lockers.size(); ++l)
          if (lockers[l]->currentRopeUnit.TryGet() == &rope) where = "locker " + std::to_string(l);
        game.GetScene().GetLog().Info("rope " + std::to_string(i) + " meant for locker " + std::to_string(assignment[i]) +
                                      " went to " + where);
      }
      game.Quit();
      return Outcome::NotPlayable;  // the drag did not tie it: the assignment was not played as meant
    }
    dragged = true;
  }
  if (!dragged) {
    // Nothing tied: the first rope is picked up and let go where it hangs, which starts the attempt.
    const Vec2 at = ScreenOf(gameplay->currentRopeUnits.at(0)->_lock->GetTransform());
    input.PointerDown(at);
    game.Frames(1);
    input.PointerUp(at);
    game.Frames(2);
  }
  if (!gameplay->Gameplay()) {
    game.Quit();
    return Outcome::NotPlayable;
  }
  // A player looks over the ropes before pressing ride; they settle onto the cargo meanwhile.
  game.Frames(60);
  hand.Wait(game);
  EventManager::Instance()->Event(Message::StartRide);
  const int limit = static_cast<int>(o.rideLimitSeconds * 60.0);
  for (int f = 0; f < limit && gameplay->Gameplay(); ++f) {
    // Twice a second of the ride, where every body is, for an author tuning a level.
    if (o.trace && f % 30 == 0) LogBodies(game, "at " + std::to_string(f / 60.0).substr(0, 4) + " s");
    game.Frames(1);
  }
  const bool won = witness.heard;
  LogBodies(game, "ends");
  if (finalPoses) {
    finalPoses->clear();
    char hex[256];
    for (auto& body : LevelManager::Instance()->currentLevelSetup->FindAllInSubtree<RigidBody>()) {
      const Vec3 p = body->GetTransform().Position();
      const Quat q = body->GetTransform().Rotation();
      std::snprintf(hex, sizeof hex, "%a %a %a %a %a %a %a\n", p.x, p.y, p.z, q.x, q.y, q.z, q.w);
      *finalPoses += hex;
    }
  }
  game.Quit();
  return won ? Outcome::Won : Outcome::Lost;
}


std::vector<std::string> LevelChecker::Run(std::vector<std::string>& report) {
  std::vector<std::string> failures;
  Validate(failures);
  CheckStartUp(failures, report);
  if (options_.solve && failures.empty()) Solve(failures, report);
  return failures;
}

void LevelChecker::Validate(std::vector<std::string>& failures) {
  // One scratch game per file, so one broken file cannot hide the next one's message.
  for (const std::string& scene : FilesUnder(options_.assetDir, "scenes")) {
    ScratchFolder data;
    Game::Options o = GameOptions(options_, data.Path());
    o.scene = scene;
    Game game(o);
    if (auto loaded = game.Load(); !loaded) failures.push_back(loaded.ErrorMessage());
    game.Quit();
  }
  ScratchFolder data;
  Game game(GameOptions(options_, data.Path()));
  for (const std::string& file : FilesUnder(options_.assetDir, "levels")) {
    if (EndsWith(file, ".level.json")) {
      if (auto level = game.Assets().Load<Level>(file); !level) failures.push_back(level.ErrorMessage());
    } else if (auto setup = game.Assets().Load<Template>(file); !setup) {
      failures.push_back(setup.ErrorMessage());
    } else if (const Json& doc = setup.Value()->Document(); !doc.contains("objects") || doc["objects"].size() < 2) {
      failures.push_back(game.Assets().DisplayName(file) + ": /objects: a level set-up with nothing under its root");
    }
  }
  game.Quit();
  KeepInnermost(failures);
}

void LevelChecker::CheckStartUp(std::vector<std::string>& failures, std::vector<std::string>& report) {
  ScratchFolder data;
  Game game(GameOptions(options_, data.Path()));
  const std::string file = game.Assets().DisplayName(options_.scene);
  if (!game.Load()) {
    game.Quit();
    return;  // already reported by the validation
  }
  game.Frames(1);
  // Observed, not read from the file: the order the scene actually created its behaviours in.
  std::vector<std::string> order;
  for (Behaviour* b : game.GetScene().Behaviours()) order.push_back(game.GetScene().Registry()->NameOf(*b));
  auto position = [&](const std::string& name) {
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), name) - order.begin());
  };
  if (order.empty() || order.front() != "EventManager")
    failures.push_back(file + ": the message bus (EventManager) is not the first manager created");
  if (position("DataManager") >= order.size())
    failures.push_back(file + ": no data store (DataManager)");
  else if (position("DataManager") != 1)
    failures.push_back(file + ": " + order[1] + " is created before the data store (DataManager) and its first frame would run first");
  if (position("LevelManager") >= order.size() || position("GameplayManager") >= order.size())
    failures.push_back(file + ": needs both a LevelManager and a GameplayManager");
  else if (position("LevelManager") > position("GameplayManager"))
    failures.push_back(file + ": the LevelManager reaches the bus after the GameplayManager");

  // The loader has refused an empty list, an empty entry and a repeat point outside the list.
  const Ref<LevelManager> levels = LevelManager::Instance();
  if (levels) {
    for (const auto& level : levels->levels) levelFiles_.push_back(level->levelSetup->DisplayName());
    const Ref<GameplayManager> gameplay = GameplayManager::Instance();
    const bool activeRope = gameplay && std::any_of(gameplay->currentRopeUnits.begin(), gameplay->currentRopeUnits.end(),
                                                    [](const Ref<RopeUnit>& r) { return r && r->GetSceneObject().IsActiveInTree(); });
    if (!activeRope) failures.push_back(file + ": level 1's set-up has no active rope unit");
  }
  report.push_back(file + ": start-up order observed headless: " + std::to_string(order.size()) + " behaviours, " +
                   std::to_string(levelFiles_.size()) + " levels");
  game.Quit();
}

void LevelChecker::Solve(std::vector<std::string>& failures, std::vector<std::string>& report) {
  const unsigned workers = options_.workers ? options_.workers : std::max(1u, std::thread::hardware_concurrency());
  std::vector<LevelFigures> figures;
  for (std::size_t index = 0; index < levelFiles_.size(); ++index) {
    const int level = static_cast<int>(index) + 1;
    LevelFigures f;
    f.file = levelFiles_[index];
    const auto started = std::chrono::steady_clock::now();
    std::size_t ropes = 0;
    int lockers = 0;
    std::vector<int> recorded;
    {
      ScratchFolder data;
      Game game(GameOptions(options_, data.Path()));
      if (StartAtLevel(game, options_, data.Path(), level)) {
        ropes = GameplayManager::Instance()->currentRopeUnits.size();
        lockers = static_cast<int>(FreeLockers().size());
        if (const auto& chosen = LevelManager::Instance()->levels.at(index)) recorded = chosen->winningAssignment;
        CheckTouchTargets(f.file, failures);
      }
      game.Quit();
    }
    if (ropes == 0) {
      failures.push_back(f.file + ": level " + std::to_string(level) + " has no rope to play");
      continue;
    }
    std::vector<std::vector<int>> assignments;
    std::vector<int> current(ropes, -1);
    std::vector<bool> used(static_cast<std::size_t>(lockers), false);
    Enumerate(0, ropes, lockers, current, used, assignments);
    // A child process per assignment: each plays in a fresh game, so the singletons and the
    // physics world of one ride never reach another, and they run side by side.
    std::map<pid_t, std::size_t> running;
    std::vector<int> results(assignments.size(), 3);
    std::size_t next = 0;
    while (next < assignments.size() || !running.empty()) {
      while (next < assignments.size() && running.size() < workers) {
        const pid_t child = fork();
        if (child == 0) {
          // The children's game logs would bury the figures; their result is the exit code.
          if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(3);
          _exit(PlayAssignment(options_, level, assignments[next]));
        }
        if (child < 0) {
          results[next++] = 3;
          continue;
        }
        running[child] = next++;
      }
      int status = 0;
      const pid_t done = wait(&status);
      if (done <= 0) break;
      results[running[done]] = WIFEXITED(status) ? WEXITSTATUS(status) : 3;
      running.erase(done);
    }
    f.assignments = static_cast<int>(assignments.size());
    for (std::size_t a = 0; a < assignments.size(); ++a) {
      const int tied = static_cast<int>(std::count_if(assignments[a].begin(), assignments[a].end(), [](int l) { return l >= 0; }));
      if (results[a] == 3) {
        // A drag that ends on another locker on its way is not a choice the player has; only the
        // ride with nothing tied must always be playable.
        ++f.unplayable;
        if (tied == 0)
          failures.push_back(f.file + ": the ride with nothing tied could not be played (tiedown levels play " +
                             std::to_string(level) + " with -1 for every rope and --trace shows why)");
      }
      if (results[a] != 0) continue;
      ++f.wins;
      if (tied == 0) f.untiedWins = true;
      if (f.fewestRopesToWin < 0 || tied < f.fewestRopesToWin) f.fewestRopesToWin = tied;
    }
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (f.wins == 0) failures.push_back(f.file + ": no assignment of ropes to lockers wins");
    const auto replay = std::find(assignments.begin(), assignments.end(), recorded);
    if (replay == assignments.end())
      failures.push_back(f.file + ": its \"winningAssignment\" is not one of its assignments (one entry per rope, a free locker or -1)");
    else if (results[static_cast<std::size_t>(replay - assignments.begin())] != 0)
      failures.push_back(f.file + ": its \"winningAssignment\" does not win");
    if (f.untiedWins) failures.push_back(f.file + ": the ride wins with nothing tied");
    const double share = static_cast<double>(f.wins) / std::max(1, f.assignments - f.unplayable);
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s: level %d: %d assignments (%d not playable by a drag), %d win (share %.2f), fewest ropes to win %d, %.1f s",
                  f.file.c_str(), level, f.assignments, f.unplayable, f.wins, share, f.fewestRopesToWin, f.seconds);
    report.push_back(line);
    for (std::size_t a = 0; a < assignments.size(); ++a) {
      if (results[a] != 0) continue;
      std::string won = f.file + ": first winning assignment [";
      for (std::size_t r = 0; r < assignments[a].size(); ++r) won += (r ? ", " : "") + std::to_string(assignments[a][r]);
      report.push_back(won + "]");
      break;
    }
    if (!figures.empty()) {
      const LevelFigures& before = figures.back();
      const double previous = static_cast<double>(before.wins) / std::max(1, before.assignments - before.unplayable);
      if (share > previous + options_.rampTolerance) {
        std::snprintf(line, sizeof line, "%s: level %d is easier than level %d: winning share %.2f after %.2f (tolerance %.2f)",
                      f.file.c_str(), level, level - 1, share, previous, options_.rampTolerance);
        failures.push_back(line);
      }
    }
    figures.push_back(f);
  }
}

}  // namespace tiedown
