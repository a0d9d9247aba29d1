/*
 * Computes SHA-256 digests. Sha256 collects input into 64-byte blocks and passes whole blocks to a
 * block function: the portable one here, or the accelerated one when the CPU has it. finish pads
 * the message and writes the state out as the digest. sha256Hex and sha256File feed memory or a
 * file through update and finish, and constantTimeEquals compares the resulting hex strings.
 */
#include "updater/sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tavrin::updater {

namespace {

constexpr std::array<std::uint32_t, 8> kInitialState = {
    0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
    0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};

constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u};

inline std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

inline std::uint32_t loadBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool detectAcceleration() {
  // The CPU check runs once per process, and the static's initialisation is thread-safe.
  static const bool has = detail::sha256HasAcceleration();
  return has;
}

}  // namespace

namespace detail {

void sha256BlocksPortable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
  // w is a ring of 16 schedule words: word j lives at index j & 15 and overwrites word j - 16,
  // which is no longer needed.
  std::uint32_t w[16];
  while (blocks--) {
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 16; ++i) w[i] = loadBigEndian(data + 4 * i);

    // One round; the working variables rotate by renaming instead of moving.
#define TAVRIN_SHA256_ROUND(a, b, c, d, e, f, g, h, i)                                   \
  do {                                                                                  \
    const std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) +             \
                             ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[(i) & 15];   \
    const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) +                 \
                             ((a & b) ^ (a & c) ^ (b & c));                             \
    d += t1;                                                                            \
    h = t1 + t2;                                                                        \
  } while (0)
#define TAVRIN_SHA256_SCHEDULE(i)                                                        \
  do {                                                                                  \
    const std::uint32_t w15 = w[((i) - 15) & 15], w2 = w[((i) - 2) & 15];               \
    w[(i) & 15] += (rotr(w15, 7) ^ rotr(w15, 18) ^ (w15 >> 3)) + w[((i) - 7) & 15] +    \
                   (rotr(w2, 17) ^ rotr(w2, 19) ^ (w2 >> 10));                          \
  } while (0)

    // Each pass schedules words i..i+7 before the eight rounds that use them; the first 16 words
    // come straight from the block. Each round gets the variables in rotated order, so the new e
    // lands in d's slot and the new a in h's. After eight rounds the names line up again, so
    // nothing is copied between rounds.
    for (int i = 0; i < 64; i += 8) {
      if (i >= 16) {
        for (int j = i; j < i + 8; ++j) TAVRIN_SHA256_SCHEDULE(j);
      }
      TAVRIN_SHA256_ROUND(a, b, c, d, e, f, g, h, i + 0);
      TAVRIN_SHA256_ROUND(h, a, b, c, d, e, f, g, i + 1);
      TAVRIN_SHA256_ROUND(g, h, a, b, c, d, e, f, i + 2);
      TAVRIN_SHA256_ROUND(f, g, h, a, b, c, d, e, i + 3);
      TAVRIN_SHA256_ROUND(e, f, g, h, a, b, c, d, i + 4);
      TAVRIN_SHA256_ROUND(d, e, f, g, h, a, b, c, i + 5);
      TAVRIN_SHA256_ROUND(c, d, e, f, g, h, a, b, i + 6);
      TAVRIN_SHA256_ROUND(b, c, d, e, f, g, h, a, i + 7);
    }
#undef TAVRIN_SHA256_ROUND
#undef TAVRIN_SHA256_SCHEDULE

    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
    state[4] += e; state[5] += f; state[6] += g; state[7] += h;
    data += 64;
  }
}

}  // namespace detail

Sha256::Sha256(bool allowAcceleration)
    : state(kInitialState), accelerated_(allowAcceleration && detectAcceleration()) {}

void Sha256::transformBlocks(const std::uint8_t* data, std::size_t blocks) {
  if (accelerated_) {
    detail::sha256BlocksAccelerated(state.data(), data, blocks);
  } else {
    detail::sha256BlocksPortable(state.data(), data, blocks);
  }
}

void Sha256::transform(const std::uint8_t* block64) { transformBlocks(block64, 1); }

void Sha256::update(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  // Counts every byte, including those only buffered, because finish encodes the total length.
  totalBytes += size;
  if (buffered > 0) {
    // Example: with 60 bytes buffered and 10 new ones, 4 complete the block, the block is
    // transformed, and 6 are left buffered.
    const std::size_t take = std::min<std::size_t>(size, 64 - buffered);
    std::memcpy(block.data() + buffered, p, take);
    buffered += take;
    p += take;
    size -= take;
    if (buffered < 64) return;
    transformBlocks(block.data(), 1);
    buffered = 0;
  }
  // Whole blocks are hashed straight from the caller's memory without being copied through block.
  const std::size_t whole = size / 64;
  if (whole > 0) {
    transformBlocks(p, whole);
    p += whole * 64;
    size -= whole * 64;
  }
  if (size > 0) {
    std::memcpy(block.data(), p, size);
    buffered = size;
  }
}

Sha256Digest Sha256::finish() {
  const std::uint64_t bitLength = totalBytes * 8;
  block[buffered++] = 0x80;
  // The 0x80 marker and the 8-byte length need 9 bytes. With 55 bytes buffered they fit in one
  // block; with 56, the marker makes buffered 57, so a second block is needed.
  if (buffered > 56) {
    std::memset(block.data() + buffered, 0, 64 - buffered);
    transformBlocks(block.data(), 1);
    buffered = 0;
  }
  std::memset(block.data() + buffered, 0, 56 - buffered);
  // The bit length goes into bytes 56..63 in big-endian order.
  for (int i = 0; i < 8; ++i) block[56 + i] = static_cast<std::uint8_t>(bitLength >> (56 - 8 * i));
  transformBlocks(block.data(), 1);
  buffered = 0;

  Sha256Digest digest{};
  for (int i = 0; i < 8; ++i) {
    // Each state word is written out high byte first.
    digest[4 * i + 0] = static_cast<std::uint8_t>(state[i] >> 24);
    digest[4 * i + 1] = static_cast<std::uint8_t>(state[i] >> 16);
    digest[4 * i + 2] = static_cast<std::uint8_t>(state[i] >> 8);
    digest[4 * i + 3] = static_cast<std::uint8_t>(state[i]);
  }
  return digest;
}

std::string toHexLower(const Sha256Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(64, '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 15];
  }
  return out;
}

std::string sha256Hex(const void* data, std::size_t size) {
  Sha256 sha;
  sha.update(data, size);
  return toHexLower(sha.finish());
}

bool sha256File(const std::string& path, std::string& hex) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  Sha256 sha;
  std::vector<std::uint8_t> buffer(65536);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      // A read interrupted by a signal is retried. Any other error closes the file and returns
      // false before hex is written.
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    // End of file; an empty file gives the digest of no bytes.
    if (n == 0) break;
    sha.update(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  hex = toHexLower(sha.finish());
  return true;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned accumulator = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned x = static_cast<unsigned char>(a[i]);
    unsigned y = static_cast<unsigned char>(b[i]);
    // Fold 'A'..'F' to lower case without a branch on the byte's value.
    x += 32u * static_cast<unsigned>(x - 'A' < 6u);
    y += 32u * static_cast<unsigned>(y - 'A' < 6u);
    // Differences are ORed in and the loop has no early exit, so the time depends only on the
    // length.
    accumulator |= x ^ y;
  }
  return accumulator == 0;
}

}  // namespace tavrin::updater
