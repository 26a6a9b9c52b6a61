#pragma once

#include <cstdint>
#include <vector>

namespace tiedown::soundgen {

constexpr int kRate = 22050;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

/// Attack, decay to a sustain level, hold, release; times in seconds.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.6f;
  float release = 0.1f;
};

/// One note: `length` is the time before release starts.
struct Note {
  float start;
  float length;
  float frequency;
  float amplitude;
};

/// A mono mix bus in floating point, rendered to 16-bit at the end.
class Mix {
 public:
  explicit Mix(float seconds) : samples_(static_cast<std::size_t>(seconds * kRate), 0.0f) {}

  /// Adds a tone; `slideTo` > 0 glides the pitch there over the note; `vibrato` is a depth in
  /// semitones at 5.5 Hz.
  void Tone(const Note& note, Wave wave, const Envelope& env, float slideTo = 0, float vibrato = 0);
  /// Adds a bell-like note: a sine with inharmonic partials and an exponential decay.
  void Bell(float start, float frequency, float amplitude, float decaySeconds);
  /// Adds a kick drum: a sine that falls from 150 Hz, and a hat: filtered noise.
  void Kick(float start, float amplitude);
  void Hat(float start, float amplitude);

  /// Repeats the mix into itself after `delay` seconds, `feedback` times weaker each time.
  void Echo(float delay, float feedback, int repeats);
  /// One-pole low-pass at `cutoff` Hz over the whole mix.
  void LowPass(float cutoff);
  /// Scales to `peak` (0..1) and converts; silence stays silence.
  std::vector<std::int16_t> Render(float peak) const;

 private:
  std::vector<float> samples_;
};

/// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
float Midi(int note);

}  // namespace tiedown::soundgen
