#include "LevelChecker.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <map>
#include <thread>

#include "Game.h"
#include "HandDrags.h"
#include "LevelRamp.h"
#include "PlaySlots.h"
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

// A game for playing levels: nothing it stores outlives it.
Game::Options PlayOptions(const LevelChecker::Options& o, const fs::path& data) {
  Game::Options g = GameOptions(o, data);
  g.storeInMemory = true;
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

// Starts `game` (made on `data`) at stored level `level` as a returning player's launch does: a
// first launch on `data` stores the number, then `game` loads that level with the store read
// into memory (forked plays must share no open database). Only then is the level the first
// thing the physics ever held, as it is for a player; after another level the same ride can
// end otherwise, so a level's outcomes would hang on the level before it.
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
  char at[64];
  std::snprintf(at, sizeof at, " at (%.1f, %.1f)", screen.x, screen.y);
  game.GetScene().GetLog().Info(what + at + " meets " + (under ? "'" + under->Name() + "'" : std::string("nothing")));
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

// The pointer as a `DragVariation` moves it (`levels vary`): the checker's exact points when its
// seed is 0 and nothing is rounded.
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

// Where a finger pressing `lock` can land: a point of its disc on screen that the pointer's
// hit test gives to the lock end itself, not to something in front of it. The centre when
// none of the tries is.
Vec2 PressPointOn(Game& game, const Transform& lock, HandDrags& hand) {
  const Vec2 centre = ScreenOf(lock);
  const Vec2 rim = ScreenOf(lock.Position() + Vec3{lock.WorldScale().x, 0, 0});
  const float radius = std::hypot(rim.x - centre.x, rim.y - centre.y);
  auto* hits = game.GetScene().GetServices().Find<PhysicsPointerHitTest>();
  for (int attempt = 0; hits && attempt < 16; ++attempt) {
    const Vec2 offset = hand.InDisc(radius);
    const Vec2 at{centre.x + offset.x, centre.y + offset.y};
    const Ref<SceneObject> under = hits->ObjectUnder(game.GetScene(), at);
    if (under && &under->GetTransform() == &lock) return at;
  }
  return centre;
}

// A player's drag of a lock end onto a locker: up and over, clear of the cargo, then in towards
// the locker at its own height from the lock's side, so the drag passes over no other locker
// on the way; a few frames per leg so the rope follows. With `hand`, the press lands anywhere on
// the lock end, each turn of the path strays, and the pace is the hand's; `variation` rounds,
// strays and waits as `levels vary` asks.
void DragOverTheTop(Game& game, const Transform& lock, Vec3 to, float clearY, bool trace, HandDrags* hand, Hand& variation) {
  InputState& input = game.GetServices().input;
  const Vec3 from = lock.Position();
  const float side = to.x + (from.x - to.x) * 0.3f;  // level with the locker, on the lock's side of it
  const Vec3 legs[] = {from, {(from.x + to.x) * 0.5f, clearY, from.z}, {side, to.y, to.z}, to};
  Vec2 strays[4] = {{}, variation.Stray(), variation.Stray(), {}};
  if (hand) {
    const Vec2 press = PressPointOn(game, lock, *hand);
    const Vec2 centre = ScreenOf(from);
    strays[0] = Vec2{press.x - centre.x, press.y - centre.y};
    for (int i = 1; i < 4; ++i) strays[i] = hand->PathStray();
  }
  auto screenAt = [&](int leg, float t) {
    const Vec2 on = ScreenOf(legs[leg] + (legs[leg + 1] - legs[leg]) * t);
    return Vec2{on.x + strays[leg].x + (strays[leg + 1].x - strays[leg].x) * t,
                on.y + strays[leg].y + (strays[leg + 1].y - strays[leg].y) * t};
  };
  variation.Wait(game);
  if (trace) LogUnder(game, screenAt(0, 0), "the press on the lock end");
  input.PointerDown(variation.Point(screenAt(0, 0)));
  game.Frames(1);
  for (int leg = 0; leg < 3; ++leg) {
    const int frames = hand ? hand->FramesPerLeg() : variation.Frames(24);
    for (int f = 1; f <= frames; ++f) {
      input.PointerMove(variation.Point(screenAt(leg, static_cast<float>(f) / static_cast<float>(frames))));
      game.Frames(1);
    }
  }
  if (trace) LogUnder(game, screenAt(2, 1), "the release on the locker");
  input.PointerUp(variation.Point(screenAt(2, 1)));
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

// Plays one assignment (rope i onto locker assignment[i], -1 left alone) on a game loaded at
// `level`, through the pointer as a player's drags, then rides; with `hand`, a hand's drags.
LevelChecker::Outcome PlayLoaded(Game& game, const LevelChecker::Options& o, int level, const std::vector<int>& assignment,
                                 std::string* finalPoses, HandDrags* hand) {
  using Outcome = LevelChecker::Outcome;
  const Ref<GameplayManager> gameplay = GameplayManager::Instance();
  const VictoryWitness& witness = game.GetScene().CreateObject("VictoryWitness").AddComponent<VictoryWitness>();
  const auto lockers = FreeLockers();
  InputState& input = game.GetServices().input;
  Hand variation(o.variation);
  for (const int locker : assignment)
    if (locker >= static_cast<int>(lockers.size())) {
      game.GetScene().GetLog().Error("level " + std::to_string(level) + " has " + std::to_string(lockers.size()) +
                                     " free lockers; the assignment names locker " + std::to_string(locker));
      return Outcome::NotPlayable;
    }
  const std::size_t ropes = std::min(assignment.size(), gameplay->currentRopeUnits.size());
  std::vector<std::size_t> order(ropes);
  for (std::size_t i = 0; i < ropes; ++i) order[i] = i;
  if (hand) order = hand->Order(ropes);
  bool dragged = false;
  for (const std::size_t i : order) {
    if (assignment[i] < 0) continue;
    if (hand && dragged) game.Frames(hand->PauseFrames());
    RopeUnit& rope = gameplay->currentRopeUnits[i].Get();
    const Locker& locker = lockers.at(static_cast<std::size_t>(assignment[i])).Get();
    DragOverTheTop(game, rope._lock->GetTransform(), locker.GetTransform().Position(), CargoTop(), o.trace, hand, variation);
    if (locker.currentRopeUnit.TryGet() != &rope) {
      if (o.trace) {
        std::string where = "nowhere";
        for (std::size_t l = 0; l < lockers.size(); ++l)
          if (lockers[l]->currentRopeUnit.TryGet() == &rope) where = "locker " + std::to_string(l);
        game.GetScene().GetLog().Info("rope " + std::to_string(i) + " meant for locker " + std::to_string(assignment[i]) +
                                      " went to " + where);
      }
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
  if (!gameplay->Gameplay()) return Outcome::NotPlayable;
  // A player looks over the ropes before pressing ride; they settle onto the cargo meanwhile.
  game.Frames(hand ? hand->FramesBeforeRide() : 60);
  variation.Wait(game);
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
  return won ? Outcome::Won : Outcome::Lost;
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

std::vector<std::vector<int>> Assignments(std::size_t ropes, int lockers) {
  std::vector<std::vector<int>> all;
  std::vector<int> current(ropes, -1);
  std::vector<bool> used(static_cast<std::size_t>(std::max(0, lockers)), false);
  Enumerate(0, ropes, lockers, current, used, all);
  return all;
}

std::string Listed(const std::vector<int>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(values[i]);
  }
  return text;
}

std::vector<int> ParseList(const std::string& text) {
  std::vector<int> values;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) values.push_back(std::atoi(item.c_str()));
  return values;
}

// One play of the solver: an assignment, scripted or with the hand `seed` gives.
struct PlayTask {
  std::size_t assignment = 0;
  std::optional<std::uint64_t> hand;
};

// Plays `tasks` on copies of `game` forked as it stands (loaded at `level`, nothing touched),
// each in a slot of `slots`; returns their outcomes in task order. The copies share nothing
// that one could change for another: the store is in memory, and a copy never returns.
std::vector<int> PlayForked(Game& game, const LevelChecker::Options& o, int level,
                            const std::vector<std::vector<int>>& assignments, const std::vector<PlayTask>& tasks,
                            PlaySlots& slots) {
  std::vector<int> results(tasks.size(), static_cast<int>(LevelChecker::Outcome::NotPlayable));
  std::map<pid_t, std::size_t> running;
  auto reap = [&](int flags) {
    int status = 0;
    for (pid_t done; (done = waitpid(-1, &status, flags)) > 0;) {
      const auto it = running.find(done);
      if (it == running.end()) continue;
      results[it->second] = WIFEXITED(status) ? WEXITSTATUS(status) : 3;
      slots.GiveBackFor(status);
      running.erase(it);
      if (flags == 0 && running.empty()) return;
    }
  };
  for (std::size_t t = 0; t < tasks.size(); ++t) {
    slots.Take();
    reap(WNOHANG);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      std::optional<HandDrags> hand;
      if (tasks[t].hand) hand.emplace(*tasks[t].hand);
      const auto outcome = PlayLoaded(game, o, level, assignments[tasks[t].assignment], nullptr, hand ? &*hand : nullptr);
      slots.GiveBack();
      _exit(static_cast<int>(outcome));
    }
    if (child < 0) {
      slots.GiveBack();
      continue;
    }
    running[child] = t;
  }
  while (!running.empty()) reap(0);
  return results;
}

// A seed of its own for every replay, so that adding a level or an assignment changes no other.
std::uint64_t ReplaySeed(std::uint64_t seed, int level, std::size_t assignment, int replay) {
  std::uint64_t h = seed ^ 0x9E3779B97F4A7C15ull;
  for (const std::uint64_t part : {static_cast<std::uint64_t>(level), static_cast<std::uint64_t>(assignment),
                                   static_cast<std::uint64_t>(replay)}) {
    h ^= part + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
  }
  return h;
}

// The losing assignments worth replaying by hand: first those one rope away from a win (the
// ones a small slip could turn), in a seeded order, then the others.
std::vector<std::size_t> LosersToTest(const std::vector<std::vector<int>>& assignments, const std::vector<int>& results,
                                      const std::vector<std::size_t>& winners, int count, std::uint64_t seed) {
  std::vector<std::size_t> near, far;
  for (std::size_t a = 0; a < assignments.size(); ++a) {
    if (results[a] != static_cast<int>(LevelChecker::Outcome::Lost)) continue;
    const bool oneAway = std::any_of(winners.begin(), winners.end(), [&](std::size_t w) {
      std::size_t differ = 0;
      for (std::size_t r = 0; r < assignments[a].size(); ++r) differ += assignments[a][r] != assignments[w][r];
      return differ == 1;
    });
    (oneAway ? near : far).push_back(a);
  }
  std::mt19937_64 random(seed);
  std::shuffle(near.begin(), near.end(), random);
  std::shuffle(far.begin(), far.end(), random);
  near.insert(near.end(), far.begin(), far.end());
  if (near.size() > static_cast<std::size_t>(count)) near.resize(static_cast<std::size_t>(count));
  return near;
}

constexpr int kWinnersTested = 4;

}  // namespace

LevelChecker::LevelChecker(Options options) : options_(std::move(options)) {}

LevelChecker::Outcome LevelChecker::Play(const Options& o, int level, const std::vector<int>& assignment,
                                         std::string* finalPoses, std::optional<std::uint64_t> handSeed) {
  ScratchFolder data;
  Game game(PlayOptions(o, data.Path()));
  if (!StartAtLevel(game, o, data.Path(), level)) return Outcome::NotPlayable;
  std::optional<HandDrags> hand;
  if (handSeed) hand.emplace(*handSeed);
  const Outcome outcome = PlayLoaded(game, o, level, assignment, finalPoses, hand ? &*hand : nullptr);
  game.Quit();
  return outcome;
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

void LevelChecker::SolveLevel(int level, PlaySlots& slots, const fs::path& results) const {
  std::ofstream out(results);
  const auto started = std::chrono::steady_clock::now();
  ScratchFolder data;
  Game game(PlayOptions(options_, data.Path()));
  // Loading is work like a play: it waits for a slot too.
  slots.Take();
  const bool loaded = StartAtLevel(game, options_, data.Path(), level);
  const std::size_t ropes = loaded ? GameplayManager::Instance()->currentRopeUnits.size() : 0;
  const int lockers = loaded ? static_cast<int>(FreeLockers().size()) : 0;
  std::vector<int> recorded;
  if (loaded) {
    const auto& list = LevelManager::Instance()->levels;
    if (const auto& chosen = list.at(LevelManager::Instance()->PositionFor(level))) recorded = chosen->winningAssignment;
    std::vector<std::string> touch;
    CheckTouchTargets(levelFiles_.at(static_cast<std::size_t>(level - 1)), touch);
    for (const auto& line : touch) out << "fail " << line << "\n";
  }
  slots.GiveBack();
  out << "ropes " << ropes << "\nlockers " << lockers << "\nrecorded " << Listed(recorded) << "\n";
  if (ropes == 0) return;
  const auto assignments = Assignments(ropes, lockers);
  std::vector<PlayTask> tasks;
  for (std::size_t a = 0; a < assignments.size(); ++a) tasks.push_back({a, std::nullopt});
  const auto outcomes = PlayForked(game, options_, level, assignments, tasks, slots);
  out << "results " << Listed(outcomes) << "\n";
  if (options_.fairness) {
    std::vector<std::size_t> winners;
    const auto recordedAt = std::find(assignments.begin(), assignments.end(), recorded);
    if (recordedAt != assignments.end() && outcomes[static_cast<std::size_t>(recordedAt - assignments.begin())] == 0)
      winners.push_back(static_cast<std::size_t>(recordedAt - assignments.begin()));
    for (std::size_t a = 0; a < assignments.size() && winners.size() < kWinnersTested; ++a)
      if (outcomes[a] == 0 && std::find(winners.begin(), winners.end(), a) == winners.end()) winners.push_back(a);
    std::vector<std::size_t> tested = winners;
    for (std::size_t a : LosersToTest(assignments, outcomes, winners, options_.losersTested, ReplaySeed(options_.seed, level, 0, -1)))
      tested.push_back(a);
    std::vector<PlayTask> replays;
    for (std::size_t a : tested)
      for (int r = 0; r < options_.fairReplays; ++r) replays.push_back({a, ReplaySeed(options_.seed, level, a, r)});
    const auto replayed = PlayForked(game, options_, level, assignments, replays, slots);
    for (std::size_t t = 0; t < tested.size(); ++t) {
      int won = 0, lost = 0, untied = 0;
      std::string broken;  // the replays that turned the outcome, to play again with --hand
      const int expected = outcomes[tested[t]];
      for (int r = 0; r < options_.fairReplays; ++r) {
        const int result = replayed[t * static_cast<std::size_t>(options_.fairReplays) + static_cast<std::size_t>(r)];
        (result == 0 ? won : result == 1 ? lost : untied) += 1;
        if (result != expected && result != 3) {
          broken += ' ';
          broken += std::to_string(ReplaySeed(options_.seed, level, tested[t], r));
        }
      }
      out << "fair " << tested[t] << " " << won << " " << lost << " " << untied << broken << "\n";
    }
  }
  out << "seconds " << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << "\n";
  game.Quit();
}

namespace {

// What one level's solving process wrote, read back.
struct SolvedLevel {
  std::size_t ropes = 0;
  int lockers = 0;
  std::vector<int> recorded, results;
  std::vector<std::string> failures;
  struct Fair {
    std::size_t assignment;
    int won, lost, untied;
    std::vector<std::uint64_t> broken;
  };
  std::vector<Fair> fair;
  double seconds = 0;
  bool complete = false;
};

SolvedLevel ReadSolved(const fs::path& file) {
  SolvedLevel solved;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    std::istringstream values(rest);
    if (key == "fail") solved.failures.push_back(rest);
    if (key == "ropes") values >> solved.ropes;
    if (key == "lockers") values >> solved.lockers;
    if (key == "recorded") solved.recorded = ParseList(rest);
    if (key == "results") solved.results = ParseList(rest);
    if (key == "fair") {
      SolvedLevel::Fair f{};
      values >> f.assignment >> f.won >> f.lost >> f.untied;
      for (std::uint64_t seed; values >> seed;) f.broken.push_back(seed);
      solved.fair.push_back(f);
    }
    if (key == "seconds") {
      values >> solved.seconds;
      solved.complete = true;
    }
  }
  return solved;
}

// The figures of one solved level, its failures and its report lines; what the ramp needs.
LevelRamp::Step Judge(const LevelChecker::Options& o, const std::string& file, int level, const SolvedLevel& solved,
                      std::vector<std::string>& failures, std::vector<std::string>& report) {
  const std::string name = file + ": level " + std::to_string(level);
  for (const auto& line : solved.failures) failures.push_back(line);
  const auto assignments = Assignments(solved.ropes, solved.lockers);
  if (!solved.complete || solved.results.size() != assignments.size()) {
    failures.push_back(solved.ropes == 0 && solved.complete ? name + " has no rope to play"
                                                            : name + ": its solving process ended before its figures were out");
    return {file, -1, 0};
  }
  int wins = 0, unplayable = 0, fewest = -1;
  for (std::size_t a = 0; a < assignments.size(); ++a) {
    const int tied = static_cast<int>(std::count_if(assignments[a].begin(), assignments[a].end(), [](int l) { return l >= 0; }));
    if (solved.results[a] == 3) {
      // A drag that ends on another locker on its way is not a choice the player has; only the
      // ride with nothing tied must always be playable.
      ++unplayable;
      if (tied == 0)
        failures.push_back(file + ": the ride with nothing tied could not be played (tiedown levels play " +
                           std::to_string(level) + " with -1 for every rope and --trace shows why)");
    }
    if (solved.results[a] != 0) continue;
    ++wins;
    if (tied == 0) failures.push_back(file + ": the ride wins with nothing tied");
    if (fewest < 0 || tied < fewest) fewest = tied;
  }
  if (wins == 0) failures.push_back(file + ": no assignment of ropes to lockers wins");
  const auto replay = std::find(assignments.begin(), assignments.end(), solved.recorded);
  if (replay == assignments.end())
    failures.push_back(file + ": its \"winningAssignment\" is not one of its assignments (one entry per rope, a free locker or -1)");
  else if (solved.results[static_cast<std::size_t>(replay - assignments.begin())] != 0)
    failures.push_back(file + ": its \"winningAssignment\" does not win");
  const int playable = static_cast<int>(assignments.size()) - unplayable;
  const double share = static_cast<double>(wins) / std::max(1, playable);
  char line[400];
  std::snprintf(line, sizeof line, "%s: %zu assignments (%d not playable by a drag), %d win (share %.3f), fewest ropes to win %d, %.1f s",
                name.c_str(), assignments.size(), unplayable, wins, share, fewest, solved.seconds);
  report.push_back(line);
  // The first is the one to record; the rest show an author what else wins, the fewest ropes first.
  std::string others;
  int listed = 0;
  for (std::size_t a = 0; a < assignments.size(); ++a) {
    if (solved.results[a] != 0) continue;
    if (listed++ == 0) report.push_back(file + ": first winning assignment [" + Listed(assignments[a]) + "]");
    else if (listed <= 9) others += " [" + Listed(assignments[a]) + "]";
  }
  if (!others.empty()) report.push_back(file + ": also wins" + others + (listed > 9 ? " and more" : ""));
  if (o.fairness) {
    // Each tested assignment on its own: a sure win cannot make up for a knife-edge one.
    int winReplays = 0, won = 0, loseReplays = 0, lost = 0, untied = 0;
    for (const auto& f : solved.fair) {
      const bool winner = solved.results[f.assignment] == 0;
      const int played = f.won + f.lost;
      const int kept = winner ? f.won : f.lost;
      (winner ? winReplays : loseReplays) += played;
      (winner ? won : lost) += kept;
      untied += f.untied;
      if (played == 0 || kept < o.fairShare * played) {
        std::snprintf(line, sizeof line, "%s: [%s] %s in %d of %d hand-like replays (%d more did not tie as meant), under %.0f%%; replay one with --hand",
                      name.c_str(), Listed(assignments[f.assignment]).c_str(), winner ? "wins" : "loses", kept, played,
                      f.untied, o.fairShare * 100);
        std::string seeds;
        for (std::size_t b = 0; b < f.broken.size() && b < 3; ++b) {
          seeds += ' ';
          seeds += std::to_string(f.broken[b]);
        }
        failures.push_back(line + seeds);
      }
    }
    std::snprintf(line, sizeof line, "%s: fairness: winning assignments won %d of %d hand-like replays, losing ones lost %d of %d (%d replays did not tie as meant)",
                  name.c_str(), won, winReplays, lost, loseReplays, untied);
    report.push_back(line);
  }
  return {file, fewest, share};
}

}  // namespace

void LevelChecker::Solve(std::vector<std::string>& failures, std::vector<std::string>& report) {
  const unsigned workers = options_.workers ? options_.workers : std::max(1u, std::thread::hardware_concurrency());
  std::vector<int> levels = options_.onlyLevels;
  if (levels.empty())
    for (std::size_t i = 0; i < levelFiles_.size(); ++i) levels.push_back(static_cast<int>(i) + 1);
  for (int level : levels)
    if (level < 1 || static_cast<std::size_t>(level) > levelFiles_.size()) {
      failures.push_back("there is no level " + std::to_string(level) + " to solve: the list has " +
                         std::to_string(levelFiles_.size()));
      return;
    }
  const auto started = std::chrono::steady_clock::now();
  ScratchFolder scratch;
  PlaySlots slots(workers);
  if (!slots.Usable()) {
    failures.push_back("the solver could not make the pipe its plays share");
    return;
  }
  // A process per level, each loading its level once and forking its plays from there; they all
  // draw on the same slots, so a level with many assignments spreads over every core while the
  // next levels load. One more process than slots keeps a loaded level waiting for each one.
  auto resultsOf = [&](int level) { return scratch.Path() / ("level_" + std::to_string(level) + ".txt"); };
  std::size_t next = 0, running = 0;
  while (next < levels.size() || running > 0) {
    while (next < levels.size() && running < workers + 1) {
      std::fflush(nullptr);
      const pid_t host = fork();
      if (host == 0) {
        // The games' logs would bury the figures.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(3);
        SolveLevel(levels[next], slots, resultsOf(levels[next]));
        std::fflush(nullptr);
        _exit(0);
      }
      ++next;
      if (host > 0) ++running;
    }
    int status = 0;
    if (wait(&status) <= 0) break;
    --running;
  }
  std::vector<LevelRamp::Step> ramp;
  for (int level : levels)
    ramp.push_back(Judge(options_, levelFiles_[static_cast<std::size_t>(level - 1)], level, ReadSolved(resultsOf(level)), failures, report));
  char line[160];
  std::snprintf(line, sizeof line, "solver: %zu levels in %.1f s with %u plays at once", levels.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), workers);
  report.push_back(line);
  if (levels.size() != levelFiles_.size()) return;
  const LevelRamp rules(options_.rampTolerance);
  for (const auto& l : rules.Summary(ramp)) report.push_back(l);
  for (const auto& l : rules.Breaks(ramp)) failures.push_back(l);
}

}  // namespace tiedown
