#include "tests/support/demo/demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "tests/support/legacy/byte_builder.h"

namespace tavrin::test::demo {

namespace {

struct Note {
  double start;      // seconds
  double length;     // seconds
  double frequency;  // Hz
  double volume;     // 0..1
};

// Sums plucked tones (a sine with a soft octave overtone, a 4 ms attack and
// an exponential decay) and, for clicks, a burst of decaying noise.
std::vector<std::int16_t> render(const std::vector<Note>& notes, double total, double noise = 0) {
  const auto count = static_cast<std::size_t>(total * kSoundRate);
  std::vector<double> mix(count, 0.0);
  for (const Note& n : notes) {
    const auto first = static_cast<std::size_t>(n.start * kSoundRate);
    const auto length = static_cast<std::size_t>(n.length * kSoundRate);
    for (std::size_t i = 0; i < length && first + i < count; ++i) {
      const double t = static_cast<double>(i) / kSoundRate;
      const double attack = std::min(1.0, t / 0.004);
      const double decay = std::exp(-t * 5.0 / n.length);
      const double phase = 2 * std::numbers::pi * n.frequency * t;
      mix[first + i] += n.volume * attack * decay * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    }
  }
  if (noise > 0) {
    std::uint32_t state = 0x2545F491u;  // fixed seed: the same bytes every run
    const auto burst = std::min<std::size_t>(count, kSoundRate / 40);
    for (std::size_t i = 0; i < burst; ++i) {
      state = state * 1664525u + 1013904223u;
      const double white = static_cast<double>(state >> 8) / (1u << 23) - 1.0;
      mix[i] += noise * white * std::exp(-static_cast<double>(i) / (kSoundRate / 400.0));
    }
  }
  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    // A short fade at the end keeps the last sample from clicking.
    const double tail = std::min(1.0, static_cast<double>(count - i) / (kSoundRate * 0.005));
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * tail, -1.0, 1.0) * 26000));
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> makeWav(const std::vector<std::int16_t>& samples, int rate) {
  using namespace legacy;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  auto tag = [&](const char* four) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(four[i]));
  };
  tag("RIFF");
  appendU32LE(out, 36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  appendU32LE(out, 16);
  appendU16LE(out, 1);  // PCM
  appendU16LE(out, 1);  // mono
  appendU32LE(out, static_cast<std::uint32_t>(rate));
  appendU32LE(out, static_cast<std::uint32_t>(rate) * 2);
  appendU16LE(out, 2);   // block align
  appendU16LE(out, 16);  // bits per sample
  tag("data");
  appendU32LE(out, dataBytes);
  for (std::int16_t s : samples) appendU16LE(out, static_cast<std::uint16_t>(s));
  return out;
}

std::vector<std::uint8_t> interfaceSound(int id) {
  switch (id) {
    case 401:  // opening: a rising fifth
      return makeWav(render({{0.0, 0.12, 659.3, 0.45}, {0.06, 0.16, 987.8, 0.4}}, 0.24));
    case 402:  // closing: a falling fourth
      return makeWav(render({{0.0, 0.1, 880.0, 0.4}, {0.05, 0.14, 659.3, 0.4}}, 0.2));
    case 408:  // click: a tick of noise over a short high tone
      return makeWav(render({{0.0, 0.03, 2093.0, 0.35}}, 0.04, 0.5));
    case 412:  // notice: a small bell, two partials
      return makeWav(render({{0.0, 0.4, 1046.5, 0.4}, {0.0, 0.3, 2637.0, 0.12}, {0.1, 0.3, 1318.5, 0.25}}, 0.45));
    default:
      throw std::invalid_argument("demo data: no sound " + std::to_string(id));
  }
}

}  // namespace tavrin::test::demo
