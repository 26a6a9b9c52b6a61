#include "GameInvariants.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "data/DataManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Locker.h"
#include "gameplay/RopeUnit.h"
#include "ui/UIManager.h"

namespace tiedown {
namespace {

// How far (world units) a lock end that has come to rest may sit from its seat.
constexpr float kSeatTolerance = 0.05f;
// Seconds of real time, longer than any window's in or out animation.
constexpr double kLongestWindowAnimation = 2.0;
// Scaled seconds an outcome's window may open later than its delay: a frame or two of rounding.
constexpr double kWindowDelaySlack = 0.1;

std::string NameOf(WindowType type) {
  for (const auto& member : EnumTable<WindowType>::members)
    if (member.value == type) return std::string(member.name);
  return std::to_string(static_cast<int>(type));
}

std::string RopeName(const RopeUnit& rope) { return "the lock end of '" + rope.GetSceneObject().Name() + "'"; }

}  // namespace

GameInvariants::GameInvariants(Game& game, std::optional<int> expectedLevel)
    : game_(game), expectedLevel_(expectedLevel), analyticsFile_(game.GetServices().app.dataDirectory / "analytics.jsonl") {
  game_.GetServices().log.AddSink(log_);
  // Lines the launches before this one left are theirs; this launch's start where they end.
  std::error_code ec;
  const auto size = std::filesystem::file_size(analyticsFile_, ec);
  if (!ec) analyticsRead_ = size;
}

GameInvariants::~GameInvariants() { game_.GetServices().log.RemoveSink(log_); }

std::optional<std::string> GameInvariants::Check(bool quit) {
  if (auto wrong = CheckLog()) return wrong;
  if (auto wrong = CheckAnalytics()) return wrong;
  if (quit) return std::nullopt;
  for (auto check : {&GameInvariants::CheckAttempt, &GameInvariants::CheckWindows, &GameInvariants::CheckToggles,
                     &GameInvariants::CheckRopes})
    if (auto wrong = (this->*check)()) return wrong;
  return std::nullopt;
}

std::optional<std::string> GameInvariants::CheckLog() {
  const auto& lines = log_.Lines();
  for (; logSeen_ < lines.size(); ++logSeen_) {
    const std::string& text = lines[logSeen_].text;
    if (lines[logSeen_].level == LogLevel::Error) return "the log says [error] " + text;
    // A rewarded ad watched to the end on the game-over window's offer skips a level; the
    // analytics file only has it once its buffer is written, the log at once.
    if (text.find("Event: video_ads_watch") != std::string::npos && text.find("result:watched,placement:skip_level") != std::string::npos)
      ++skips_;
  }
  return std::nullopt;
}

std::optional<std::string> GameInvariants::CheckAnalytics() {
  std::ifstream in(analyticsFile_, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(static_cast<std::streamoff>(analyticsRead_));
  std::string line;
  // Only whole lines: the rest is read at the next check, once its line break is there.
  while (std::getline(in, line) && !in.eof()) {
    analyticsRead_ += line.size() + 1;
    ++linesRead_;
    if (auto wrong = reports_.Line(line)) return "analytics.jsonl: " + *wrong;
    const std::string& result = reports_.LastResult();
    if (reports_.AttemptOpen()) outcome_.clear();
    else if (line.find("\"level_finish\"") != std::string::npos && (result == "win" || result == "lose")) {
      outcome_ = result;
      outcomeAt_ = game_.GetScene().GetTime().TimeSinceStart();
    }
  }
  return std::nullopt;
}

// An attempt is reported open exactly while the gameplay manager has one, and the stored level
// moves with the wins alone.
std::optional<std::string> GameInvariants::CheckAttempt() {
  const Ref<GameplayManager> gameplay = GameplayManager::Instance();
  const Ref<LevelManager> levels = LevelManager::Instance();
  const int stored = DataManager::Instance()->Level();
  if (!startLevel_) {
    startLevel_ = stored;
    if (expectedLevel_ && stored != *expectedLevel_)
      return "the launch starts on stored level " + std::to_string(stored) + ", the launches before it left " +
             std::to_string(*expectedLevel_);
  }
  if (stored != *startLevel_ + reports_.Wins() + skips_)
    return "the stored level is " + std::to_string(stored) + " after " + std::to_string(reports_.Wins()) + " wins and " +
           std::to_string(skips_) + " skips from level " + std::to_string(*startLevel_);
  if (levels->currentLevelSetup.TryGet() != setup_) {
    setup_ = levels->currentLevelSetup.TryGet();
    ++setups_;
    outcome_.clear();
    // Home in the middle of an attempt gives it up without a report.
    if (reports_.AttemptOpen() && !gameplay->Gameplay()) {
      reports_.Abandon();
      abandonedAt_.push_back(linesRead_);
    }
  }
  if (gameplay->Gameplay() && !reports_.AttemptOpen()) return "an attempt is in progress with no level_start reported";
  if (!gameplay->Gameplay() && reports_.AttemptOpen())
    return "the attempt ended on the same level set-up without a level_finish";
  return std::nullopt;
}

std::optional<std::string> GameInvariants::CheckWindows() {
  const Ref<UIManager> ui = UIManager::Instance();
  using W = WindowType;
  W shown = W::MainMenu;
  std::set<W> allowed{W::MainMenu, W::Settings, W::PrivacyPolicy};
  if (GameplayManager::Instance()->Gameplay()) {
    shown = W::Gameplay;
    allowed = {W::Gameplay, W::ConfirmHome, W::ConfirmRestart};
  } else if (!outcome_.empty()) {
    shown = outcome_ == "win" ? W::Victory : W::GameOver;
    allowed = {shown, W::ConfirmHome, W::ConfirmRestart};
  }
  const std::string state = shown == W::MainMenu ? "between attempts" : shown == W::Gameplay ? "in an attempt" : "after a " + outcome_;
  // A window closed while it was still arriving stays up, out of the animating list, until its
  // closing completes: only one still up after the longest animation is open where it may not be.
  const double now = game_.GetScene().GetTime().UnscaledTimeSinceStart();
  bool shownOpen = false;
  std::map<const Window*, double> stray;
  for (const Ref<Window>& window : ui->windows) {
    if (!window || !window->GetSceneObject().IsActiveSelf()) continue;
    const bool animating = std::find(ui->tweeningWindows.begin(), ui->tweeningWindows.end(), window) != ui->tweeningWindows.end();
    if (window->windowType == shown) shownOpen = true;
    if (window->windowType == shown || animating || allowed.contains(window->windowType)) continue;
    const auto before = strayWindows_.find(window.TryGet());
    const double since = before == strayWindows_.end() ? now : before->second;
    stray[window.TryGet()] = since;
    if (now - since > kLongestWindowAnimation)
      return "the " + NameOf(window->windowType) + " window is open " + state;
  }
  strayWindows_ = std::move(stray);
  // An outcome's window opens a moment after the outcome (scaled seconds), once the player has
  // seen the cargo land or the truck roll on.
  const double outcomeDelay = outcome_ == "win" ? ui->victoryWindowDelay : ui->gameOverWindowDelay;
  const bool outcomeWindowDue = outcome_.empty() || game_.GetScene().GetTime().TimeSinceStart() - outcomeAt_ > outcomeDelay + kWindowDelaySlack;
  if (!shownOpen && outcomeWindowDue) return "the " + NameOf(shown) + " window is not open " + state;
  if (ui->currentTweenWindowsAmount != static_cast<int>(ui->tweeningWindows.size()))
    return "the UI manager counts " + std::to_string(ui->currentTweenWindowsAmount) + " animating windows and lists " +
           std::to_string(ui->tweeningWindows.size());
  if (ui->uiBlock && ui->uiBlock->IsActiveSelf() && ui->tweeningWindows.empty())
    return "the input blocker is up while no window animates";
  return std::nullopt;
}

std::optional<std::string> GameInvariants::CheckToggles() {
  const Ref<UIManager> ui = UIManager::Instance();
  const Ref<DataManager> data = DataManager::Instance();
  const struct {
    const char* name;
    const std::vector<Ref<UiToggle>>& toggles;
    int stored;
  } settings[] = {{"sound", ui->togglesSound, data->SoundState()},
                  {"music", ui->togglesMusic, data->MusicState()},
                  {"vibration", ui->togglesVibration, data->VibrationState()}};
  for (const auto& s : settings)
    for (const Ref<UiToggle>& toggle : s.toggles)
      if (toggle && toggle->IsOn() != (s.stored == 1))
        return std::string("a ") + s.name + " toggle shows " + (toggle->IsOn() ? "on" : "off") + " with the stored switch at " +
               std::to_string(s.stored);
  return std::nullopt;
}

std::optional<std::string> GameInvariants::CheckRopes() {
  const Ref<SceneObject> setup = LevelManager::Instance()->currentLevelSetup;
  if (!setup) return std::nullopt;
  for (const Ref<Locker>& locker : setup->FindAllInSubtree<Locker>(SubtreeSearch::IncludeInactive))
    if (locker->currentRopeUnit && locker->currentRopeUnit->CurrentLocker().TryGet() != locker.TryGet())
      return "'" + locker->GetSceneObject().Name() + "' holds " + RopeName(*locker->currentRopeUnit) + ", which is not on it";
  const auto ropes = setup->FindAllInSubtree<RopeUnit>(SubtreeSearch::IncludeInactive);
  const bool rideStarted = std::any_of(ropes.begin(), ropes.end(), [](const Ref<RopeUnit>& r) { return r->blocked; });
  for (const Ref<RopeUnit>& rope : ropes) {
    const Ref<Locker>& locker = rope->CurrentLocker();
    if (locker && locker->currentRopeUnit.TryGet() != rope.TryGet())
      return RopeName(*rope) + " is on '" + locker->GetSceneObject().Name() + "', which does not hold it";
    if (!rideStarted || rope->ropeInProgress || rope->tweening) continue;
    const Transform& lock = rope->_lock->GetTransform();
    const bool seated = locker ? lock.Parent() == locker->lockAnchor.TryGet() && lock.LocalPosition().Length() < kSeatTolerance
                               : lock.Parent() == rope->_container.TryGet() &&
                                     Vec3::Distance(lock.LocalPosition(), rope->lockDefaultLocalPosition) < kSeatTolerance;
    if (!seated)
      return RopeName(*rope) + " rests between its pin and " + (locker ? "its locker" : "its rest pose") +
             " after the ride started";
  }
  return std::nullopt;
}

}  // namespace tiedown
