#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/IAdSdk.h"
#include "platform/localads/LocalAdSdkSettings.h"
#include "platform/math/Random.h"
#include "platform/math/Rect.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/TextLayout.h"

namespace tiedown {

class DrawList2D;
class FontLibrary;
class InputState;
class Log;

/// An ad mediation SDK of our own in test mode: no network, test creatives drawn over the
/// game, and every behaviour a client must cope with (slow start-up, no fill, load and
/// display failures, a player who closes a rewarded ad early) set by `LocalAdSdkSettings`.
///
/// Nothing happens inside a client's call: outcomes are queued with the time they are due
/// and raised by `Advance`, which the frame loop calls on the main thread between frames
/// (`AdFrameHook`). Time is the SDK's own real-time clock, so ads count down while the game
/// is paused. The consent record is kept in "ad-consent.json" in the data folder. The key is
/// checked for shape at start-up and then only held: it is never logged, stored or drawn.
class LocalAdSdk final : public IAdSdk {
 public:
  enum class Status { NotStarted, Starting, Started, NoKey, MalformedKey };
  enum class Format { Banner, Interstitial, Rewarded };
  enum class UnitState { Idle, Loading, Ready, Showing, Failed };
  /// What the debugger lists for one ad unit.
  struct Unit {
    Format format = Format::Interstitial;
    std::string id;
    UnitState state = UnitState::Idle;
    int loads = 0, failures = 0, shows = 0;
    std::string lastError;
    /// Loads asked for while consent rules applied and no consent was recorded.
    int loadsBeforeConsent = 0;
  };

  /// Only remembers its inputs; files are read at `Initialise` and on the first consent query.
  LocalAdSdk(LocalAdSdkSettings settings, std::filesystem::path dataDirectory, Log& log);

  void SetSdkKey(const std::string& key) override { key_ = key; }
  /// Refuses to start, with one log line, without a key (info: a build without ads) or with a
  /// malformed one (warning); the game then runs without ads.
  void Initialise() override;
  bool IsInitialised() const override { return status_ == Status::Started; }
  bool HasUserConsent() const override;
  void SetHasUserConsent(bool consent) override;
  void CreateBanner(const std::string& unit) override;
  void SetBannerBackgroundColor(const std::string& unit, Color color) override;
  void ShowBanner(const std::string& unit) override;
  void DestroyBanner(const std::string& unit) override;
  void LoadInterstitial(const std::string& unit) override { Load(Format::Interstitial, unit); }
  bool IsInterstitialReady(const std::string& unit) const override { return IsReady(Format::Interstitial, unit); }
  void ShowInterstitial(const std::string& unit) override { Show(Format::Interstitial, unit); }
  void LoadRewardedAd(const std::string& unit) override { Load(Format::Rewarded, unit); }
  bool IsRewardedAdReady(const std::string& unit) const override { return IsReady(Format::Rewarded, unit); }
  void ShowRewardedAd(const std::string& unit) override { Show(Format::Rewarded, unit); }
  void ShowMediationDebugger() override { debuggerOpen_ = true; }

  /// Moves the clock on by `realSeconds`, then raises, in the order queued, every callback
  /// that is due and was queued before this call. A callback that throws is logged as an
  /// error and the rest still run.
  void Advance(double realSeconds);

  Status GetStatus() const { return status_; }
  const LocalAdSdkSettings& Settings() const { return settings_; }
  const std::vector<Unit>& Units() const { return units_; }
  bool BannerVisible() const;
  /// An interstitial or a rewarded ad covers the game.
  bool FullScreenAdShowing() const { return fullScreen_.has_value(); }
  bool DebuggerShowing() const { return debuggerOpen_; }
  /// Seconds the full-screen ad has been up; 0 when none is.
  double FullScreenSeconds() const { return fullScreen_ ? fullScreen_->elapsed : 0; }

  /// While a full-screen ad or the debugger is up, the pointer and the back key are theirs:
  /// a release on the close button (or Escape) closes the debugger, a closable interstitial
  /// (after its countdown) or a rewarded ad (paid or not). True when the SDK took the input.
  bool HandleInput(const InputState& input);
  /// Where the close button of what covers the screen is, in the 1080 x 1920 overlay space;
  /// none while it cannot be closed.
  std::optional<Rect> CloseButton() const;
  /// Adds the banner, the full-screen ad and the debugger, in that order, to `list`.
  void Draw(DrawList2D& list, FontLibrary& fonts);
  /// The debugger's text, one line each: SDK state, consent, then every ad unit.
  std::vector<std::string> DebuggerLines() const;

  /// The banner strip along the bottom of the overlay.
  static constexpr Rect kBannerRect{{0, 0}, {1080, 140}};

 private:
  struct Pending {
    double due;
    std::uint64_t order;
    std::function<void()> raise;
  };
  struct FullScreen {
    Format format;
    std::string unit;
    double elapsed = 0;
    bool rewardPaid = false;
  };
  struct Banner {
    std::string unit;
    Color color{1, 1, 1, 1};
    bool shown = false;
    bool loaded = false;
  };

  void Queue(double delay, std::function<void()> raise);
  Unit& FindOrAdd(Format format, const std::string& id);
  const Unit* Find(Format format, const std::string& id) const;
  bool IsReady(Format format, const std::string& unit) const;
  void Load(Format format, const std::string& unit);
  void Show(Format format, const std::string& unit);
  void CloseFullScreen();
  void ReadConsentRecord() const;
  void DrawText(DrawList2D& list, FontLibrary& fonts, TextLayout& layout, const std::string& text, const Rect& box,
                float size, bool bold, Color color, TextAlignment alignment);

  LocalAdSdkSettings settings_;
  std::filesystem::path dataDirectory_;
  Log& log_;
  std::string key_;
  Status status_ = Status::NotStarted;
  Random random_;
  double now_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::vector<Pending> pending_;
  std::vector<Unit> units_;
  std::optional<Banner> banner_;
  std::optional<FullScreen> fullScreen_;
  bool debuggerOpen_ = false;
  mutable std::optional<bool> consent_;
  // Kept between frames so a steady overlay reuses its glyph lists.
  std::vector<TextLayout> layouts_;
};

}  // namespace tiedown
