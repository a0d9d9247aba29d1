// Numbered sound effects of the legacy sound archive: entry names and the
// hash of the per-number chunk cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrin {

// Where the numbered sound effects live, relative to the working folder.
inline constexpr const char* kSoundArchivePath = "assets/data/snd.dat";

// Entry name of sound `id`: at least three decimal digits, zero-padded,
// then ".wav" (5 -> "005.wav", 1234 -> "1234.wav").
std::string soundEntryName(int id);

// FNV-1a over the four bytes of the number, low byte first.
struct SoundIdHash {
  std::size_t operator()(int id) const noexcept {
    std::uint32_t h = 2166136261u;
    const auto v = static_cast<std::uint32_t>(id);
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFFu;
      h *= 16777619u;
    }
    return h;
  }
};

}  // namespace tavrin
