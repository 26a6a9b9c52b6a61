/*
 * Builds mono sounds by adding voices into one float buffer and turning the result into 16-bit
 * samples. `Tone`, `Bell`, `Kick` and `Hat` add to what is there from a start time in seconds and
 * drop whatever runs past the end. `Echo` and `LowPass` rework the buffer as it stands, so voices
 * added later are not affected by them. `Render` scales at the end, which makes amplitudes matter
 * only relative to each other.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace tiedown::soundgen {
namespace {

constexpr double kTau = 6.283185307179586;

// A fixed seed keeps the generated files identical from run to run.
struct Lcg {
  std::uint32_t state = 0x1234567u;
  float Next() {
    // Unsigned arithmetic wraps around, which the generator relies on.
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly; dividing by 2^23 and subtracting 1 maps them to the
    // range from -1 up to, but not including, 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
};

// `phase` counts cycles, not radians, and only its fraction matters. The noise wave ignores it and
// advances the generator instead.
float Oscillator(Wave wave, double phase, Lcg& noise) {
  const double frac = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(kTau * frac));
    case Wave::Triangle: return static_cast<float>(frac < 0.5 ? 4 * frac - 1 : 3 - 4 * frac);
    // Softened edges keep the square and saw from buzzing harshly at this rate.
    case Wave::Square: return static_cast<float>(std::tanh(4 * std::sin(kTau * frac)) * 0.8);
    case Wave::Saw: return static_cast<float>(2 * frac - 1) * 0.7f;
    case Wave::Noise: return noise.Next();
  }
  return 0;
}

// The level before release: attack ramp, decay to sustain, then hold.
float HeldLevel(const Envelope& e, float t) {
  // With a zero attack or decay the matching branch is never entered for t >= 0, so neither
  // division sees a zero.
  if (t < e.attack) return t / e.attack;
  if (t < e.attack + e.decay) return 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
  return e.sustain;
}

// The release fades from the level reached at `length`, even in mid-decay. With attack 0.001,
// decay 0.01, sustain 0.3 and length 0.005, that level is 0.72, and it falls to 0.36 halfway
// through the release.
float EnvelopeAt(const Envelope& e, float t, float length) {
  if (t < length) return HeldLevel(e, t);
  if (e.release <= 0) return 0;
  return std::max(0.0f, HeldLevel(e, length) * (1 - (t - length) / e.release));
}

}  // namespace

// Equal temperament around note 69 at 440 Hz; 12 notes up doubles the frequency, and note 60 gives
// about 261.6 Hz.
float Midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

void Mix::Tone(const Note& note, Wave wave, const Envelope& env, float slideTo, float vibrato) {
  Lcg noise;
  const auto first = static_cast<std::size_t>(note.start * kRate);
  // The release sounds after the note's length, so it needs samples of its own.
  const auto count = static_cast<std::size_t>((note.length + env.release) * kRate);
  double phase = 0;
  for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    float f = note.frequency;
    // The slide is linear over the note and then holds its target through the release: from 900 to
    // 620 over 0.03 s, it passes 760 at 0.015 s.
    if (slideTo > 0) f += (slideTo - note.frequency) * std::min(1.0f, t / note.length);
    if (vibrato > 0) f *= std::pow(2.0f, vibrato * static_cast<float>(std::sin(kTau * 5.5 * t)) / 12.0f);
    // Summing the phase step by step keeps the wave continuous while slide and vibrato change the
    // frequency.
    phase += f / kRate;
    samples_[first + i] += note.amplitude * EnvelopeAt(env, t, note.length) * Oscillator(wave, phase, noise);
  }
}

void Mix::Bell(float start, float frequency, float amplitude, float decaySeconds) {
  const auto first = static_cast<std::size_t>(start * kRate);
  // After four decay times the level is down to about 2 %, so stopping there is hardly heard.
  const auto count = static_cast<std::size_t>(decaySeconds * 4 * kRate);
  for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A 2 ms ramp avoids a click at the start.
    const double attack = std::min(1.0, t / 0.002);
    const double body = std::sin(kTau * frequency * t) + 0.35 * std::sin(kTau * frequency * 2.76 * t) * std::exp(-t * 6) +
                        0.15 * std::sin(kTau * frequency * 5.4 * t) * std::exp(-t * 12);
    samples_[first + i] += static_cast<float>(amplitude * attack * std::exp(-t / decaySeconds) * body);
  }
}

void Mix::Kick(float start, float amplitude) {
  const auto first = static_cast<std::size_t>(start * kRate);
  double phase = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(0.18 * kRate) && first + i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The pitch drops from 150 Hz towards 45 Hz.
    phase += (45 + 105 * std::exp(-t * 30)) / kRate;
    samples_[first + i] += static_cast<float>(amplitude * std::exp(-t * 18) * std::sin(kTau * phase));
  }
}

void Mix::Hat(float start, float amplitude) {
  Lcg noise;
  const auto first = static_cast<std::size_t>(start * kRate);
  float last = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(0.05 * kRate) && first + i < samples_.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float n = noise.Next();
    // The difference of two noise samples keeps only the hiss.
    samples_[first + i] += amplitude * std::exp(-t * 70) * (n - last);
    last = n;
  }
}

void Mix::Echo(float delay, float feedback, int repeats) {
  const auto step = static_cast<std::size_t>(delay * kRate);
  // Repeats are taken from a copy, so an echo is not echoed again. With feedback 0.35 the gains
  // are 0.35, 0.1225 and so on.
  const std::vector<float> dry = samples_;
  float gain = feedback;
  for (int r = 1; r <= repeats; ++r, gain *= feedback)
    for (std::size_t i = 0; i + step * static_cast<std::size_t>(r) < samples_.size(); ++i)
      samples_[i + step * static_cast<std::size_t>(r)] += gain * dry[i];
}

void Mix::LowPass(float cutoff) {
  const float a = 1 - std::exp(static_cast<float>(-kTau) * cutoff / kRate);
  float y = 0;
  // Each sample moves the running value `y` a fraction `a` of the way towards it; a lower cutoff
  // gives a smaller `a` and a duller sound.
  for (float& s : samples_) s = y += a * (s - y);
}

std::vector<std::int16_t> Mix::Render(float peak) const {
  float top = 0;
  for (float s : samples_) top = std::max(top, std::abs(s));
  // A silent buffer stays silent instead of dividing by zero.
  const float scale = top > 0 ? peak / top : 0;
  std::vector<std::int16_t> out(samples_.size());
  // `peak` must not exceed 1, or the loudest sample would leave the 16-bit range; 0.7 puts it at
  // 22937.
  for (std::size_t i = 0; i < samples_.size(); ++i) out[i] = static_cast<std::int16_t>(std::lround(samples_[i] * scale * 32767));
  return out;
}

}  // namespace tiedown::soundgen
