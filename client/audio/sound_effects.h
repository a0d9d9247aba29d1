// Numbered sound effects of the legacy sound archive: entry names and the
// hash of the per-number chunk cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/assets/fnv1a.h"

namespace tavrin {

// Where the numbered sound effects live, relative to the working folder.
inline constexpr const char* kSoundArchivePath = "assets/data/snd.dat";

// Entry name of sound `id`: at least three decimal digits, zero-padded,
// then ".wav" (5 -> "005.wav", 1234 -> "1234.wav").
std::string soundEntryName(int id);

// FNV-1a over the four bytes of the number, low byte first.
struct SoundIdHash {
  std::size_t operator()(int id) const noexcept {
    const auto v = static_cast<std::uint32_t>(id);
    const char bytes[4] = {static_cast<char>(v & 0xFFu), static_cast<char>((v >> 8) & 0xFFu),
                           static_cast<char>((v >> 16) & 0xFFu), static_cast<char>(v >> 24)};
    return static_cast<std::size_t>(fnv1a64(std::string_view(bytes, sizeof bytes)));
  }
};

}  // namespace tavrin
