// Short interface sounds made by code: 16-bit mono PCM WAV files.
#pragma once

#include <cstdint>
#include <vector>

namespace tavrin::test::demo {

inline constexpr int kSoundRate = 22050;

// A RIFF/WAVE file of 16-bit signed mono samples at `rate`.
std::vector<std::uint8_t> makeWav(const std::vector<std::int16_t>& samples, int rate = kSoundRate);

// The sounds the client plays by number: 401 (a window opens), 402 (a
// window closes), 408 (click), 412 (notice).
inline constexpr int kInterfaceSoundIds[] = {401, 402, 408, 412};
std::vector<std::uint8_t> interfaceSound(int id);

}  // namespace tavrin::test::demo
