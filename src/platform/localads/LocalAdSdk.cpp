/*
 * Simulates an ad service inside the process, on a clock of its own. Requests update the unit
 * records and put closures in `pending_`; `Advance` moves the clock and runs those that are due,
 * so listeners hear nothing from within `Load`, `Show` or `CreateBanner`. A full-screen ad lives
 * in `fullScreen_`: `Show` fills it, `Advance` ages it, and `CloseFullScreen` empties it for both
 * the player's tap and auto-close. `Draw` and `HandleInput` share `CloseButton`, so the button
 * seen is the one that works.
 */
#include "platform/localads/LocalAdSdk.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/ads/AdSdkKey.h"
#include "platform/localads/AdErrorCode.h"
#include "platform/app/InputState.h"
#include "platform/assets/TextFile.h"
#include "platform/base/ReplaceFile.h"
#include "platform/log/Log.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/FontLibrary.h"

namespace tiedown {
namespace {

constexpr const char* kConsentFile = "ad-consent.json";
constexpr Rect kScreen{{0, 0}, {1080, 1920}};
// Upper right corner: y grows upwards in this space, as the debugger's rows starting at 1720 and
// stepping down show.
constexpr Rect kCloseButton{{910, 1750}, {1050, 1890}};
const AdReward kTestReward{"test reward", 1};

const char* FormatName(LocalAdSdk::Format format) {
  switch (format) {
    case LocalAdSdk::Format::Banner: return "banner";
    case LocalAdSdk::Format::Interstitial: return "interstitial";
    case LocalAdSdk::Format::Rewarded: return "rewarded";
  }
  return "?";
}

const char* StateName(LocalAdSdk::UnitState state) {
  switch (state) {
    case LocalAdSdk::UnitState::Idle: return "idle";
    case LocalAdSdk::UnitState::Loading: return "loading";
    case LocalAdSdk::UnitState::Ready: return "ready";
    case LocalAdSdk::UnitState::Showing: return "showing";
    case LocalAdSdk::UnitState::Failed: return "failed";
  }
  return "?";
}

std::string ErrorText(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::NoFill: return "no fill (204)";
    case AdErrorCode::Injected: return "injected failure (500)";
    case AdErrorCode::NotReady: return "nothing loaded (601)";
    case AdErrorCode::AlreadyShowing: return "another ad is on screen (602)";
  }
  return "error";
}

// Corners run from `min` along the lower edge, then back along the upper one, the same order
// `DrawText` uses for glyphs.
void AddRect(DrawList2D& list, const Rect& r, Color color) {
  Quad2D quad;
  quad.corners = {r.min, Vec2{r.max.x, r.min.y}, r.max, Vec2{r.min.x, r.max.y}};
  quad.color = color;
  list.Add(quad);
}

// Rounds up, so a countdown shows 1 until its last moment: 2.1 becomes 3, and anything negative
// becomes 0.
int Whole(double seconds) { return static_cast<int>(std::ceil(std::max(seconds, 0.0))); }

}  // namespace

LocalAdSdk::LocalAdSdk(LocalAdSdkSettings settings, std::filesystem::path dataDirectory, Log& log)
    : settings_(settings), dataDirectory_(std::move(dataDirectory)), log_(log), random_(settings.seed) {}

void LocalAdSdk::Initialise() {
  // Each path below moves `status_` off `NotStarted`, so a repeated call returns here and cannot
  // queue a second start.
  if (status_ != Status::NotStarted) return;
  // The messages say what is wrong with the key and never show any of it.
  if (key_.empty()) {
    status_ = Status::NoKey;
    log_.Info("Ad SDK not started: no SDK key was supplied (TIEDOWN_AD_SDK_KEY or --ad-sdk-key-file); "
              "the game runs without ads");
    return;
  }
  if (!IsWellFormedAdSdkKey(key_)) {
    status_ = Status::MalformedKey;
    log_.Warning("Ad SDK not started: the SDK key is malformed (it must be 86 characters of letters, digits, "
                 "\"-\" and \"_\"); the game runs without ads");
    return;
  }
  status_ = Status::Starting;
  // Read before the start delay runs, so the record is cached by the time the initialised callback
  // is raised.
  ReadConsentRecord();
  Queue(settings_.startDelay, [this] {
    // Set before the raise, so a listener that makes requests at once finds the SDK started.
    status_ = Status::Started;
    log_.Info(std::string("Ad SDK started in test mode (consent rules ") +
              (settings_.consentRulesApply ? "apply" : "do not apply") + ")");
    callbacks_.initialised.Raise(AdSdkConfiguration{settings_.consentRulesApply});
  });
}

void LocalAdSdk::ReadConsentRecord() const {
  if (consent_) return;
  // Cached as false first: each early exit below then means no consent, and the file is read at
  // most once.
  consent_ = false;
  const auto file = dataDirectory_ / kConsentFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  auto json = ReadJsonFile(file, file.string());
  if (!json) {
    log_.Warning(json.ErrorMessage() + "; consent will be asked again");
  } else if (const Json& record = json.Value(); record.is_object() && record.contains("hasUserConsent") &&
                                                record["hasUserConsent"].is_boolean()) {
    consent_ = record["hasUserConsent"].get<bool>();
  } else {
    log_.Warning(file.string() + ": expected {\"hasUserConsent\": true or false}; consent will be asked again");
  }
}

bool LocalAdSdk::HasUserConsent() const {
  ReadConsentRecord();
  return *consent_;
}

void LocalAdSdk::SetHasUserConsent(bool consent) {
  // Memory is updated before the disk, so a failed write does not undo the player's choice for
  // this run.
  consent_ = consent;
  const auto file = dataDirectory_ / kConsentFile;
  // Not reported on its own: if the directory is missing, the write below fails too and logs the
  // warning.
  std::error_code ignored;
  std::filesystem::create_directories(dataDirectory_, ignored);
  // Replaced whole, never truncated first: a kill or a full disk keeps the last saved choice.
  if (!ReplaceFile(file, consent ? "{\"hasUserConsent\":true}\n" : "{\"hasUserConsent\":false}\n"))
    log_.Warning(file.string() + ": the consent record could not be written; it holds for this run only");
}

// Stamps the closure with a due time and a running number. At clock 10 a delay of 0.5 is due at
// 10.5, and a negative delay counts as 0. The number orders closures due at the same time and
// tells `Advance` which ones were added during its pass.
void LocalAdSdk::Queue(double delay, std::function<void()> raise) {
  pending_.push_back({now_ + std::max(delay, 0.0), nextOrder_++, std::move(raise)});
}

// A unit is known by format and id together, so one id may exist under two formats. Queued
// closures keep the id and look the unit up again when they run, rather than rely on this
// reference while units are added.
LocalAdSdk::Unit& LocalAdSdk::FindOrAdd(Format format, const std::string& id) {
  for (Unit& u : units_)
    if (u.format == format && u.id == id) return u;
  Unit unit;
  unit.format = format;
  unit.id = id;
  units_.push_back(std::move(unit));
  return units_.back();
}

const LocalAdSdk::Unit* LocalAdSdk::Find(Format format, const std::string& id) const {
  for (const Unit& u : units_)
    if (u.format == format && u.id == id) return &u;
  return nullptr;
}

// Uses `Find`, so asking about an unknown unit answers false without adding it to the debugger's
// list.
bool LocalAdSdk::IsReady(Format format, const std::string& unit) const {
  const Unit* u = Find(format, unit);
  return u && u->state == UnitState::Ready;
}

void LocalAdSdk::CreateBanner(const std::string& unit) {
  if (!IsInitialised()) return;
  // There is one banner slot, and creating a banner replaces whatever held it.
  banner_ = Banner{unit};
  Unit& u = FindOrAdd(Format::Banner, unit);
  // Asking before consent is counted and logged, but the load still goes ahead.
  if (settings_.consentRulesApply && !HasUserConsent()) {
    ++u.loadsBeforeConsent;
    log_.Warning("Ad SDK: banner " + unit + " requested before the player's consent");
  }
  ++u.loads;
  u.state = UnitState::Loading;
  // Test creatives always fill a banner; only full-screen formats go through the fill rate.
  Queue(settings_.loadLatency, [this, unit] {
    // The banner may have been destroyed or replaced by another unit during the latency; the late
    // answer is then dropped without a callback.
    if (!banner_ || banner_->unit != unit) return;
    banner_->loaded = true;
    FindOrAdd(Format::Banner, unit).state = UnitState::Ready;
    callbacks_.bannerLoaded.Raise(unit);
  });
}

void LocalAdSdk::SetBannerBackgroundColor(const std::string& unit, Color color) {
  if (banner_ && banner_->unit == unit) banner_->color = color;
}

void LocalAdSdk::ShowBanner(const std::string& unit) {
  if (banner_ && banner_->unit == unit) banner_->shown = true;
}

void LocalAdSdk::DestroyBanner(const std::string& unit) {
  if (!banner_ || banner_->unit != unit) return;
  banner_.reset();
  FindOrAdd(Format::Banner, unit).state = UnitState::Idle;
}

// `ShowBanner` may come before the load has finished, so both flags are needed and either may be
// set first.
bool LocalAdSdk::BannerVisible() const { return banner_ && banner_->shown && banner_->loaded; }

void LocalAdSdk::Load(Format format, const std::string& unit) {
  Unit& u = FindOrAdd(format, unit);
  // A repeated request is dropped without a callback; only idle and failed units start a new load.
  if (u.state == UnitState::Loading || u.state == UnitState::Ready || u.state == UnitState::Showing) return;
  // Anything but an interstitial takes the rewarded settings and callbacks here; banners load
  // through `CreateBanner`.
  const bool interstitial = format == Format::Interstitial;
  auto& failed = interstitial ? callbacks_.interstitialLoadFailed : callbacks_.rewardedLoadFailed;
  auto& loaded = interstitial ? callbacks_.interstitialLoaded : callbacks_.rewardedLoaded;
  if (settings_.consentRulesApply && !HasUserConsent()) {
    ++u.loadsBeforeConsent;
    log_.Warning(std::string("Ad SDK: ") + FormatName(format) + " " + unit + " requested before the player's consent");
  }
  ++u.loads;
  u.state = UnitState::Loading;
  // The outcome is drawn now, so a run's sequence of fills does not depend on frame timing.
  int& injected = interstitial ? settings_.interstitialLoadFailures : settings_.rewardedLoadFailures;
  std::optional<AdErrorCode> error;
  // Injected failures are used up first: with a count of 2, the first two loads of this format
  // fail and the third goes on to the fill rate. Neither an injected failure nor a rate of 1 takes
  // a number from `random_`, so changing these settings shifts the later draws.
  if (injected > 0) {
    --injected;
    error = AdErrorCode::Injected;
  } else if (settings_.fillRate < 1.0f && random_.RangeInclusive(0, 1) >= settings_.fillRate) {
    error = AdErrorCode::NoFill;
  }
  // `failed` and `loaded` refer to members of `callbacks_`, not to locals, so they are still valid
  // when the closure runs after this call has returned.
  Queue(settings_.loadLatency, [this, format, unit, error, &failed, &loaded] {
    Unit& target = FindOrAdd(format, unit);
    if (error) {
      // The state is settled before the raise, so a listener that calls `Load` again from the
      // callback is not turned away as still loading.
      target.state = UnitState::Failed;
      ++target.failures;
      target.lastError = "load: " + ErrorText(*error);
      failed.Raise(unit, static_cast<int>(*error));
    } else {
      target.state = UnitState::Ready;
      loaded.Raise(unit);
    }
  });
}

void LocalAdSdk::Show(Format format, const std::string& unit) {
  Unit& u = FindOrAdd(format, unit);
  const bool interstitial = format == Format::Interstitial;
  auto& displayFailed = interstitial ? callbacks_.interstitialDisplayFailed : callbacks_.rewardedDisplayFailed;
  int& injected = interstitial ? settings_.interstitialDisplayFailures : settings_.rewardedDisplayFailures;
  std::optional<AdErrorCode> error;
  // The order decides which error is told: while an ad is up, a unit with nothing loaded reports
  // 602, not 601. An injected failure is spent only on a show that would have worked.
  if (fullScreen_) error = AdErrorCode::AlreadyShowing;
  else if (u.state != UnitState::Ready) error = AdErrorCode::NotReady;
  else if (injected > 0) {
    --injected;
    error = AdErrorCode::Injected;
    // The loaded ad is spent by the failed attempt, as a broken creative is.
    u.state = UnitState::Idle;
  }
  if (error) {
    ++u.failures;
    u.lastError = "show: " + ErrorText(*error);
    // Even an immediate failure goes through the queue, so `Show` returns before its listener
    // hears of it.
    Queue(0, [&displayFailed, unit, code = static_cast<int>(*error)] { displayFailed.Raise(unit, code); });
    return;
  }
  ++u.shows;
  u.state = UnitState::Showing;
  fullScreen_ = FullScreen{format, unit};
  log_.Info(std::string("Ad SDK: showing test ") + FormatName(format) + " " + unit);
}

void LocalAdSdk::CloseFullScreen() {
  if (!fullScreen_) return;
  // A copy, because the reset on the next line destroys the original while its unit and format are
  // still needed.
  const FullScreen closed = *fullScreen_;
  fullScreen_.reset();
  // Back to idle, so the unit needs a fresh `Load` before it can be shown again.
  FindOrAdd(closed.format, closed.unit).state = UnitState::Idle;
  auto& hidden = closed.format == Format::Interstitial ? callbacks_.interstitialHidden : callbacks_.rewardedHidden;
  Queue(0, [&hidden, unit = closed.unit] { hidden.Raise(unit); });
}

void LocalAdSdk::Advance(double realSeconds) {
  // Negative time counts as 0, so the clock never runs backwards.
  now_ += std::max(realSeconds, 0.0);
  if (fullScreen_) {
    fullScreen_->elapsed += std::max(realSeconds, 0.0);
    // `rewardPaid` makes the reward a single event per showing. The small tolerance absorbs
    // rounding in the summed steps: ten steps of 0.1 add up to just under 1 and would otherwise
    // miss a duration of 1 by a frame.
    if (fullScreen_->format == Format::Rewarded && !fullScreen_->rewardPaid &&
        fullScreen_->elapsed + 1e-9 >= settings_.rewardedDuration) {
      fullScreen_->rewardPaid = true;
      Queue(0, [this, unit = fullScreen_->unit] { callbacks_.rewardedReceivedReward.Raise(unit, kTestReward); });
    }
    // A rewarded ad can be closed by hand from the start, forfeiting the reward, so auto-close
    // waits for `rewardPaid` as well. The reward was queued above, so it has the lower number and
    // reaches listeners before the hidden callback.
    if (settings_.autoClose && CloseButton() &&
        (fullScreen_->format == Format::Interstitial || fullScreen_->rewardPaid))
      CloseFullScreen();
  }
  // Only what was queued before now: a callback that asks for more (a reload after a
  // failure) gets its answer at a later call, never in the same pass.
  const std::uint64_t limit = nextOrder_;
  // Each round scans afresh for the earliest due closure, with the lower number winning a tie,
  // because the callback just run may have changed `pending_`.
  for (;;) {
    auto next = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (it->order >= limit || it->due > now_ + 1e-9) continue;
      if (next == pending_.end() || it->due < next->due || (it->due == next->due && it->order < next->order))
        next = it;
    }
    if (next == pending_.end()) break;
    // Taken out and erased before it runs: the callback may queue more work, which could
    // invalidate `next`.
    std::function<void()> raise = std::move(next->raise);
    pending_.erase(next);
    // One failing listener is logged and the remaining callbacks still run.
    try {
      raise();
    } catch (const std::exception& e) {
      log_.Error(std::string("Ad SDK: a callback failed: ") + e.what());
    } catch (...) {
      log_.Error("Ad SDK: a callback failed with an unknown exception");
    }
  }
}

// Empty means that nothing can be closed yet. Only an interstitial has to wait for its delay; the
// debugger and a rewarded ad can be closed at once.
std::optional<Rect> LocalAdSdk::CloseButton() const {
  if (debuggerOpen_) return kCloseButton;
  if (!fullScreen_) return std::nullopt;
  if (fullScreen_->format == Format::Interstitial && fullScreen_->elapsed + 1e-9 < settings_.interstitialCloseDelay)
    return std::nullopt;
  return kCloseButton;
}

bool LocalAdSdk::HandleInput(const InputState& input) {
  if (!debuggerOpen_ && !fullScreen_) return false;
  const auto close = CloseButton();
  // A tap counts on release and by where it was released. Escape obeys the same delay as the
  // button.
  const bool pressed = (input.PointerWentUp() && close && close->Contains(input.PointerPosition())) ||
                       (close && input.KeyWentDown("Escape"));
  if (pressed) {
    // The debugger sits above any ad, so it closes first.
    if (debuggerOpen_) debuggerOpen_ = false;
    else CloseFullScreen();
  }
  // Input is consumed even when nothing was closed, so taps on an ad do not reach the game
  // beneath.
  return true;
}

std::vector<std::string> LocalAdSdk::DebuggerLines() const {
  std::vector<std::string> lines;
  const char* status = "";
  switch (status_) {
    case Status::NotStarted: status = "not started"; break;
    case Status::Starting: status = "starting"; break;
    case Status::Started: status = "started (test mode)"; break;
    case Status::NoKey: status = "not started: no SDK key"; break;
    case Status::MalformedKey: status = "not started: malformed SDK key"; break;
  }
  lines.push_back(std::string("SDK: ") + status);
  // A record that has not been read yet shows as not given; this does not trigger the read.
  lines.push_back(std::string("Consent rules apply: ") + (settings_.consentRulesApply ? "yes" : "no") +
                  ", consent: " + (consent_.value_or(false) ? "given" : "not given"));
  std::ostringstream fill;
  // Rounded rather than cut off, so a float rate a hair under a whole percent does not show one
  // lower.
  fill << "Fill rate " << static_cast<int>(std::lround(settings_.fillRate * 100)) << "%, load latency "
       << settings_.loadLatency << " s";
  lines.push_back(fill.str());
  if (units_.empty()) lines.push_back("No ad units yet");
  for (const Unit& u : units_) {
    lines.push_back(std::string(FormatName(u.format)) + " " + u.id + ": " + StateName(u.state) + ", " +
                    std::to_string(u.loads) + " loads, " + std::to_string(u.failures) + " failed, " +
                    std::to_string(u.shows) + " shown");
    lines.push_back("  last error: " + (u.lastError.empty() ? std::string("none") : u.lastError));
  }
  return lines;
}

void LocalAdSdk::DrawText(DrawList2D& list, FontLibrary& fonts, TextLayout& layout, const std::string& text,
                          const Rect& box, float size, bool bold, Color color, TextAlignment alignment) {
  TextLayout::Style style;
  style.size = size;
  style.bold = bold;
  style.alignment = alignment;
  // Every text wraps at its box's width: unit names and errors come from outside and can be
  // any length, and the screen's edge cuts nothing off for us.
  style.wrap = true;
  layout.Update(fonts, text, style, box);
  const auto atlas = fonts.Atlas();
  const float w = static_cast<float>(atlas->width), h = static_cast<float>(atlas->height);
  for (const TextLayout::PlacedGlyph& g : layout.Glyphs()) {
    Quad2D quad;
    const Rect& r = g.quad;
    quad.corners = {r.min, Vec2{r.max.x, r.min.y}, r.max, Vec2{r.min.x, r.max.y}};
    // Atlas pixels become fractions of the atlas size: a glyph at x 128 in an atlas 512 wide
    // starts at 0.25.
    quad.uvMin = {static_cast<float>(g.atlasX) / w, static_cast<float>(g.atlasY) / h};
    quad.uvMax = {static_cast<float>(g.atlasX + g.width) / w, static_cast<float>(g.atlasY + g.height) / h};
    quad.color = color;
    quad.image = atlas;
    list.Add(quad);
  }
}

void LocalAdSdk::Draw(DrawList2D& list, FontLibrary& fonts) {
  // Restarts with each call, so the nth text of a frame reuses the nth layout of the frame before.
  std::size_t used = 0;
  // Returns the layout, so that a caller placing texts one under another sees how many lines
  // each took.
  auto text = [&](const std::string& s, const Rect& box, float size, bool bold, Color color,
                  TextAlignment alignment = TextAlignment::Center) -> const TextLayout& {
    // Adding a layout may move the others, so callers finish with the returned reference before
    // placing the next text.
    if (layouts_.size() <= used) layouts_.emplace_back();
    TextLayout& layout = layouts_[used++];
    DrawText(list, fonts, layout, s, box, size, bold, color, alignment);
    return layout;
  };
  const Color light{1, 1, 1, 1};
  // Drawn from back to front: banner, full-screen ad, debugger, then the close button over them
  // all.
  if (BannerVisible()) {
    AddRect(list, kBannerRect, banner_->color);
    // Dark text on bright backgrounds: white sums to 3 and gets dark ink, while 0.2, 0.2, 0.3 sums
    // to 0.7 and gets light.
    const Color ink = banner_->color.r + banner_->color.g + banner_->color.b > 1.5f ? Color{0.1f, 0.1f, 0.1f, 1} : light;
    text("Test banner ad", kBannerRect, 44, true, ink);
  }
  if (fullScreen_) {
    const bool rewarded = fullScreen_->format == Format::Rewarded;
    AddRect(list, kScreen, rewarded ? Color{0.09f, 0.05f, 0.2f, 1} : Color{0.05f, 0.09f, 0.14f, 1});
    text(rewarded ? "Test rewarded ad" : "Test interstitial ad", Rect{{60, 1000}, {1020, 1200}}, 80, true, light);
    text(fullScreen_->unit, Rect{{60, 880}, {1020, 980}}, 40, false, Color{0.7f, 0.7f, 0.75f, 1});
    std::string status;
    if (rewarded) {
      status = fullScreen_->rewardPaid ? "Reward earned"
                                       : "Reward in " + std::to_string(Whole(settings_.rewardedDuration - fullScreen_->elapsed)) + " s";
    } else if (!CloseButton()) {
      // With a delay of 5 and 2.3 seconds elapsed, 2.7 remain and the text reads 3.
      status = "Close in " + std::to_string(Whole(settings_.interstitialCloseDelay - fullScreen_->elapsed));
    }
    if (!status.empty()) text(status, Rect{{60, 700}, {1020, 820}}, 56, false, light);
  }
  if (debuggerOpen_) {
    AddRect(list, kScreen, Color{0.96f, 0.96f, 0.97f, 1});
    const Color ink{0.1f, 0.1f, 0.12f, 1};
    text("Mediation debugger", Rect{{40, 1760}, {880, 1880}}, 64, true, ink, TextAlignment::Left);
    float top = 1720;
    for (const std::string& line : DebuggerLines()) {
      // A line too long for the screen wraps onto more rows, and the next one starts below them.
      const TextLayout& laid = text(line, Rect{{40, top - 56}, {1040, top}}, 36, false, ink, TextAlignment::TopLeft);
      // At least one row, since `rows - 1` is unsigned and would wrap round for an empty layout.
      const std::size_t rows = std::max<std::size_t>(laid.Lines().size(), 1);
      // The first row takes 60 and each further one a line height: three rows at a height of 44
      // move `top` from 1720 to 1572.
      top -= 60 + static_cast<float>(rows - 1) * laid.LineHeight();
      // Lines that no longer fit above the bottom margin are left out.
      if (top < 60) break;
    }
  }
  if (const auto close = CloseButton()) {
    AddRect(list, *close, Color{0, 0, 0, 0.6f});
    text("X", *close, 72, true, light);
  }
}

}  // namespace tiedown
