#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Message.h"
#include "platform/assets/FieldCodec.h"
#include "platform/base/Result.h"
#include "platform/math/Vec2.h"

namespace tiedown {

/// One step of a headless run.
struct ScriptStep {
  enum class Kind { Frames, Seconds, PointerDown, PointerMove, PointerUp, Click, KeyDown, KeyUp, AppPause, AppResume, Send, Screenshot, Quit };

  Kind kind = Kind::Frames;
  int frames = 0;
  double seconds = 0;
  /// Pointer steps: a screen point, or else the object named here.
  std::optional<Vec2> at;
  std::string object;
  std::string key;
  /// Screenshot steps: the PNG file to write, relative to the working folder.
  std::string file;
  /// Send steps: the bus message, as a control would send it.
  Message message = Message::None;
  /// "/steps/3": where the step stands in its file, for messages.
  std::string where;

  /// The step as a script holds it: `{"frames": 30}`, `{"pointerDown": [120, 400]}`, "appPause".
  Json ToJson() const;
};

/// A JSON script of steps that drives a headless run:
/// `{"steps": [{"frames": 30}, {"seconds": 1.5}, {"pointerDown": [120, 400]},
///   {"pointerMove": "Truck"}, {"pointerUp": [300, 420]}, {"click": "RideButton"},
///   {"keyDown": "D"}, {"keyUp": "D"}, {"send": "StartRide"}, {"screenshot": "ride.png"},
///   "appPause", "appResume", "quit"]}`.
/// Object names are only text here; the runner looks them up when their step runs.
struct HeadlessScript {
  std::vector<ScriptStep> steps;

  /// Errors read "<file>: <JSON pointer>: <what is wrong>".
  static Result<HeadlessScript> Parse(const Json& document, const std::string& file);
  static Result<HeadlessScript> ParseText(const std::string& text, const std::string& file);
  static Result<HeadlessScript> Load(const std::string& path);
  /// The steps written back in the form `Parse` reads, so a generated run can be saved and
  /// replayed: `Parse(ToJson())` gives the same steps.
  Json ToJson() const;
};

}  // namespace tiedown
