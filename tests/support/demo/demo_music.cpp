#include "tests/support/demo/demo_music.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "client/audio/music_player.h"
#include "tests/support/music/mp3_writer.h"
#include "tests/support/music/ogg_writer.h"

namespace tavrin::test::demo {

namespace {

double noteHertz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A plucked voice: a few harmonics dying away, with a short attack so that
// notes start without a click.
double pluck(double hertz, double t) {
  const double attack = std::min(1.0, t / 0.01);
  const double decay = std::exp(-3.2 * t);
  double v = 0.0;
  for (int h = 1; h <= 4; ++h) v += std::sin(2.0 * std::numbers::pi * hertz * h * t) / (h * h);
  return attack * decay * v;
}

}  // namespace

std::vector<std::int16_t> synthesiseTune(const std::vector<int>& notes, double beatSeconds, int bassNote) {
  const auto beat = static_cast<std::size_t>(beatSeconds * kMusicRate);
  const std::size_t total = beat * notes.size();
  std::vector<double> mix(total, 0.0);
  for (std::size_t k = 0; k < notes.size(); ++k) {
    if (notes[k] == 0) continue;
    const double hertz = noteHertz(notes[k]);
    // Each note rings on over the next two beats.
    for (std::size_t i = 0; i < beat * 3 && k * beat + i < total; ++i) {
      mix[k * beat + i] += 0.45 * pluck(hertz, static_cast<double>(i) / kMusicRate);
    }
  }
  // The bass swells and fades over the whole tune, so that a loop joins.
  const double bass = noteHertz(bassNote);
  for (std::size_t i = 0; i < total; ++i) {
    const double t = static_cast<double>(i) / kMusicRate;
    const double swell = std::sin(std::numbers::pi * static_cast<double>(i) / static_cast<double>(total));
    mix[i] += 0.18 * swell * std::sin(2.0 * std::numbers::pi * bass * t);
  }
  std::vector<std::int16_t> samples(total);
  for (std::size_t i = 0; i < total; ++i) {
    const double fade = std::min(1.0, static_cast<double>(total - i) / (0.05 * kMusicRate));
    samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * fade, -1.0, 1.0) * 30000.0));
  }
  return samples;
}

std::vector<std::uint8_t> loginTheme() {
  // A slow A-minor figure.
  const std::vector<int> notes = {69, 72, 76, 81, 79, 76, 72, 74, 76, 0, 72, 69, 71, 72, 64, 0};
  return encodeOggVorbis(synthesiseTune(notes, 0.45, 45), kMusicRate, 1);
}

std::vector<std::uint8_t> lakeTune(int track) {
  if (track == 1) {
    // A light C-major walk by the water.
    const std::vector<int> notes = {72, 74, 76, 79, 76, 74, 72, 67, 69, 72, 74, 72, 0, 76, 79, 81,
                                    79, 76, 74, 72, 74, 76, 72, 0};
    return encodeMp3(synthesiseTune(notes, 0.3, 48), kMusicRate, 1, 64);
  }
  if (track == 2) {
    // Its answer, a fourth higher and a little slower.
    const std::vector<int> notes = {77, 76, 74, 72, 74, 77, 81, 79, 77, 0, 74, 72,
                                    69, 72, 74, 77, 76, 74, 72, 0};
    return encodeMp3(synthesiseTune(notes, 0.36, 41), kMusicRate, 1, 64);
  }
  throw std::runtime_error("demo music: no lake tune " + std::to_string(track));
}

std::vector<std::uint8_t> demoMusicArchive() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
  for (const int track : kDemoLakeTunes) entries.emplace_back(musicEntryName(track, ".mp3"), lakeTune(track));
  entries.emplace_back(musicEntryName(kDemoMapMusic, ".lst"),
                       makePlaylist(std::vector<int>(std::begin(kDemoLakeTunes), std::end(kDemoLakeTunes))));
  return makeMusicArchive(entries);
}

}  // namespace tavrin::test::demo
