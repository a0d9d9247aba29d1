// FNV-1a: the hash of every string-keyed map of the client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavrin {

inline std::uint64_t fnv1a64(std::string_view text) noexcept {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Hasher for std::unordered_map<std::string, ...>.
struct Fnv1aHash {
  std::size_t operator()(std::string_view text) const noexcept { return static_cast<std::size_t>(fnv1a64(text)); }
};

}  // namespace tavrin
