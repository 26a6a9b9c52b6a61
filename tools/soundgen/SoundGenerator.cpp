// Writes the game's sounds into a folder (assets/audio/ by default), synthesised from notes so
// that every sound the game ships is its own. Deterministic: the same build writes the same
// files. Run it through the "sounds" build target after changing a sound here.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Synth.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/WavFile.h"

namespace tiedown::soundgen {
namespace {

// Note numbers by name, for readable melodies.
enum : int { C3 = 48, D3 = 50, E3 = 52, F3 = 53, G3 = 55, A3 = 57, Bb3 = 58, B3 = 59 };
enum : int { C4 = 60, D4 = 62, E4 = 64, F4 = 65, Fs4 = 66, G4 = 67, A4 = 69, Bb4 = 70, B4 = 71 };
enum : int { C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, C6 = 84, E6 = 88, G6 = 91, C7 = 96 };

std::vector<std::int16_t> ButtonPress() {
  Mix m(0.09f);
  m.Tone({0, 0.03f, 900, 1}, Wave::Sine, {0.002f, 0.02f, 0.3f, 0.04f}, 620);
  m.Tone({0, 0.004f, 0, 0.25f}, Wave::Noise, {0.0005f, 0.002f, 0.2f, 0.004f});
  return m.Render(0.7f);
}

std::vector<std::int16_t> LockConnected() {
  Mix m(0.16f);
  // A metallic snap: two inharmonic partials over a short low thump.
  m.Bell(0, 2300, 0.6f, 0.015f);
  m.Bell(0.004f, 3450, 0.4f, 0.01f);
  m.Tone({0, 0.02f, 160, 1}, Wave::Sine, {0.001f, 0.03f, 0.1f, 0.05f}, 90);
  return m.Render(0.8f);
}

std::vector<std::int16_t> ShopTick() {
  Mix m(0.05f);
  m.Tone({0, 0.005f, 1800, 1}, Wave::Triangle, {0.001f, 0.01f, 0.3f, 0.025f});
  return m.Render(0.6f);
}

std::vector<std::int16_t> ShopUnlock() {
  Mix m(0.9f);
  const int notes[] = {C6, E6, G6, C7};
  for (int i = 0; i < 4; ++i) m.Bell(0.07f * static_cast<float>(i), Midi(notes[i]), 0.5f, 0.12f);
  m.Echo(0.09f, 0.35f, 3);
  return m.Render(0.75f);
}

std::vector<std::int16_t> Victory() {
  Mix m(1.8f);
  const Envelope brass{0.01f, 0.08f, 0.7f, 0.15f};
  const int run[] = {C5, E5, G5};
  for (int i = 0; i < 3; ++i) m.Tone({0.13f * static_cast<float>(i), 0.1f, Midi(run[i]), 0.5f}, Wave::Square, brass);
  for (int n : {C5, E5, G5, C6}) m.Tone({0.4f, 0.85f, Midi(n), 0.3f}, Wave::Square, brass, 0, 0.15f);
  m.Tone({0.4f, 0.85f, Midi(C3), 0.5f}, Wave::Triangle, brass);
  m.Kick(0.4f, 0.6f);
  m.LowPass(5000);
  m.Echo(0.12f, 0.25f, 2);
  return m.Render(0.85f);
}

std::vector<std::int16_t> GameOver() {
  Mix m(1.6f);
  const Envelope soft{0.02f, 0.1f, 0.8f, 0.12f};
  const int fall[] = {G4, Fs4, F4};
  for (int i = 0; i < 3; ++i) m.Tone({0.28f * static_cast<float>(i), 0.22f, Midi(fall[i]), 0.6f}, Wave::Triangle, soft);
  m.Tone({0.84f, 0.55f, Midi(E4), 0.6f}, Wave::Triangle, soft, Midi(E4) * 0.94f, 0.3f);
  m.Tone({0.84f, 0.55f, Midi(E3), 0.4f}, Wave::Sine, soft);
  m.LowPass(2500);
  return m.Render(0.8f);
}

// A loop of bars: bass on the beats, a chord pad per bar, a melody in eighths and drums.
struct Song {
  float bpm;
  std::vector<std::vector<int>> chords;  // one per bar, root first
  std::vector<int> melody;               // eighth notes, 0 is a rest
  Wave lead;
};

std::vector<std::int16_t> Music(const Song& song) {
  const float beat = 60.0f / song.bpm;
  const float length = beat * 4 * static_cast<float>(song.chords.size());
  Mix m(length);
  const Envelope pad{0.08f, 0.3f, 0.6f, 0.2f}, pluck{0.005f, 0.12f, 0.3f, 0.08f}, bass{0.005f, 0.1f, 0.7f, 0.05f};
  for (std::size_t bar = 0; bar < song.chords.size(); ++bar) {
    const float t0 = beat * 4 * static_cast<float>(bar);
    const auto& chord = song.chords[bar];
    for (std::size_t i = 1; i < chord.size(); ++i) m.Tone({t0, beat * 3.6f, Midi(chord[i]), 0.12f}, Wave::Saw, pad);
    for (int b = 0; b < 4; ++b) {
      const float t = t0 + beat * static_cast<float>(b);
      m.Tone({t, beat * 0.7f, Midi(chord[0] - 12 + (b == 3 ? 7 : 0)), 0.45f}, Wave::Triangle, bass);
      if (b % 2 == 0) m.Kick(t, 0.5f);
      m.Hat(t + beat / 2, 0.15f);
    }
  }
  for (std::size_t i = 0; i < song.melody.size(); ++i)
    if (song.melody[i] != 0)
      m.Tone({beat / 2 * static_cast<float>(i), beat * 0.4f, Midi(song.melody[i]), 0.3f}, song.lead, pluck);
  m.LowPass(6000);
  return m.Render(0.7f);
}

std::vector<std::int16_t> MusicRoad() {
  // Bright and driving: C G Am F, twice.
  const std::vector<int> c{C4, E4, G4}, g{G3, B3, D4}, am{A3, C4, E4}, f{F3, A3, C4};
  std::vector<int> melody;
  const std::vector<int> phraseA{E5, 0, G5, E5, D5, C5, D5, 0, D5, 0, G5, D5, B4, G4, B4, 0};
  const std::vector<int> phraseB{C5, 0, E5, C5, A4, C5, E5, A5, F5, 0, A5, F5, C5, A4, C5, 0};
  for (const auto* phrase : {&phraseA, &phraseB, &phraseA, &phraseB}) melody.insert(melody.end(), phrase->begin(), phrase->end());
  return Music({150, {c, g, am, f, c, g, am, f}, melody, Wave::Square});
}

std::vector<std::int16_t> MusicWorkshop() {
  // Calmer, thinking music: Dm Bb F C in a slower swing of plucks.
  const std::vector<int> dm{D4, F4, A4}, bb{Bb3, D4, F4}, f{F3, A3, C4}, c{C4, E4, G4};
  std::vector<int> melody;
  const std::vector<int> a{A4, 0, D5, 0, F5, E5, D5, 0, D5, 0, F5, 0, Bb4, 0, D5, 0};
  const std::vector<int> b{C5, 0, F5, 0, A5, 0, F5, C5, E5, 0, G5, 0, C5, 0, E5, 0};
  for (const auto* phrase : {&a, &b, &a}) melody.insert(melody.end(), phrase->begin(), phrase->end());
  return Music({120, {dm, bb, f, c, dm, bb}, melody, Wave::Triangle});
}

}  // namespace
}  // namespace tiedown::soundgen

int main(int argc, char** argv) {
  using namespace tiedown;
  using namespace tiedown::soundgen;
  const std::string folder = argc > 1 ? argv[1] : "assets/audio";
  const std::pair<const char*, std::function<std::vector<std::int16_t>()>> sounds[] = {
      {"button_press.wav", ButtonPress}, {"lock_connected.wav", LockConnected}, {"shop_tick.wav", ShopTick},
      {"shop_unlock.wav", ShopUnlock},   {"victory.wav", Victory},              {"game_over.wav", GameOver},
      {"music_road.wav", MusicRoad},     {"music_workshop.wav", MusicWorkshop},
  };
  for (const auto& [file, make] : sounds) {
    const std::string path = folder + "/" + file;
    std::string error;
    if (!WavFile::WriteFile(path, *AudioClip::FromSamples(file, kRate, 1, make()), error)) {
      std::fprintf(stderr, "soundgen: %s\n", error.c_str());
      return 1;
    }
    std::printf("wrote %s\n", path.c_str());
  }
  return 0;
}
