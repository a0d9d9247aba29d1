// SHA-256 (FIPS 180-4), digests of files and buffers, and digest comparison.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin::updater {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The running state of one digest computation. Uses the CPU's SHA
// instructions when present unless built with allowAcceleration = false.
struct Sha256 {
  explicit Sha256(bool allowAcceleration = true);

  // Compresses one 64-byte block into `state`.
  void transform(const std::uint8_t* block64);
  // Feeds bytes: completes a partly filled block, transforms whole blocks
  // straight from `data`, keeps the rest.
  void update(const void* data, std::size_t size);
  // Pads, transforms the last block(s) and returns the digest. The object
  // is spent afterwards.
  Sha256Digest finish();

  std::array<std::uint32_t, 8> state;
  std::array<std::uint8_t, 64> block{};
  std::uint64_t buffered = 0;
  std::uint64_t totalBytes = 0;

 private:
  void transformBlocks(const std::uint8_t* data, std::size_t blocks);
  bool accelerated_;
};

// 64 lower-case hexadecimal characters, high nibble first.
std::string toHexLower(const Sha256Digest& digest);

// Digest of bytes in memory, as lower-case hex.
std::string sha256Hex(const void* data, std::size_t size);

// Lower-case hex digest of a file's whole content, read in 64 KiB pieces.
// False (and `hex` untouched) when the file cannot be opened or read.
bool sha256File(const std::string& path, std::string& hex);

// Compares two hex digests without stopping at the first difference;
// 'A'..'F' equal 'a'..'f'. Different lengths are unequal.
bool constantTimeEquals(std::string_view a, std::string_view b);

namespace detail {
// Block functions behind Sha256, exposed so that tests can hold them side by
// side. The accelerated one may only be called when sha256HasAcceleration().
void sha256BlocksPortable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);
bool sha256HasAcceleration();
void sha256BlocksAccelerated(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);
}  // namespace detail

}  // namespace tavrin::updater
