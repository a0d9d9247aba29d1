/*
 * Tests the SHA-256 hasher against the standard example messages, over both its accelerated and
 * portable block functions, when fed in uneven pieces, and on files compared with the sha256sum
 * tool. It also checks that a failed file read leaves the output untouched and how
 * constantTimeEquals compares hex digests. hashOf gives a one-shot digest as lower-case hex, and
 * randomBytes gives seeded pseudo-random bytes so every run sees the same data.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "updater/sha256.h"

namespace tavrin::updater {
namespace {

// The flag chooses the block function, so one message can be hashed by both paths.
std::string hashOf(const std::string& bytes, bool accelerated = true) {
  Sha256 sha(accelerated);
  sha.update(bytes.data(), bytes.size());
  return toHexLower(sha.finish());
}

std::vector<std::uint8_t> randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> out(n);
  // Keeps only the low 8 bits of each 32-bit draw.
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

// The FIPS 180-4 / NIST example messages.
TEST(Sha256, StandardVectors) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hashOf(c.message), c.digest) << c.message.size() << " bytes";
    EXPECT_EQ(hashOf(c.message, false), c.digest) << c.message.size() << " bytes, portable";
  }
}

// Feeding in pieces that straddle block edges gives the digest of the whole.
TEST(Sha256, PiecewiseFeedingMatchesOneShot) {
  const auto data = randomBytes(1000, 7);
  const std::string whole = sha256Hex(data.data(), data.size());
  // 55 and 56 straddle the largest tail that still leaves room for the length in its last block.
  // 63 to 65 straddle the 64-byte block, and 999 leaves a one-byte final piece.
  for (const std::size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 127u, 999u}) {
    Sha256 sha;
    for (std::size_t at = 0; at < data.size(); at += piece) {
      sha.update(data.data() + at, std::min(piece, data.size() - at));
    }
    EXPECT_EQ(toHexLower(sha.finish()), whole) << "pieces of " << piece;
  }
}

// Both block functions agree, block by block and over whole messages of
// every length around the padding edges.
TEST(Sha256, AcceleratedAndPortablePathsAgree) {
  if (!detail::sha256HasAcceleration()) GTEST_SKIP() << "no SHA instructions on this CPU";
  const auto data = randomBytes(64 * 37, 11);
  // The same non-standard starting state goes into both block functions, so only the compression
  // of the 37 blocks is compared, with no padding involved.
  std::uint32_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::uint32_t b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  detail::sha256BlocksPortable(a, data.data(), 37);
  detail::sha256BlocksAccelerated(b, data.data(), 37);
  EXPECT_EQ(std::vector<std::uint32_t>(a, a + 8), std::vector<std::uint32_t>(b, b + 8));

  // The lengths from 0 to 300 bytes cross the padding edges of several blocks.
  for (std::size_t n = 0; n <= 300; ++n) {
    const std::string message(reinterpret_cast<const char*>(data.data()), n);
    ASSERT_EQ(hashOf(message, true), hashOf(message, false)) << n << " bytes";
  }
}

std::string sha256sumOf(const std::string& path) {
  // sha256sum prints the 64 hex digits first, so reading exactly 64 bytes gives the digest alone;
  // a failed run yields a shorter string that fails the comparison.
  const std::string command = "sha256sum '" + path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  char buf[65] = {};
  const std::size_t n = std::fread(buf, 1, 64, pipe);
  ::pclose(pipe);
  return std::string(buf, n);
}

TEST(Sha256, FileDigestsMatchSha256sum) {
  test::TempDir dir;
  // Sizes sit on and around one 64-byte block and one byte either side of 64 KiB, plus a larger
  // file.
  for (const std::size_t size : {0u, 63u, 64u, 65u, 65536u, 65537u, 200000u}) {
    const auto bytes = randomBytes(size, static_cast<unsigned>(size));
    const auto path = dir / ("f" + std::to_string(size));
    test::writeFileBytes(path, std::string(bytes.begin(), bytes.end()));
    std::string hex;
    ASSERT_TRUE(sha256File(path.string(), hex)) << size;
    EXPECT_EQ(hex, sha256sumOf(path.string())) << size << " bytes";
    EXPECT_EQ(hex, sha256Hex(bytes.data(), bytes.size())) << size << " bytes in memory";
  }
}

TEST(Sha256, UnreadableFilesLeaveTheDigestAlone) {
  test::TempDir dir;
  std::string hex = "unchanged";
  EXPECT_FALSE(sha256File((dir / "missing").string(), hex));
  // Both calls fail, and the check below shows that neither wrote to hex.
  EXPECT_FALSE(sha256File(dir.str(), hex));  // a folder opens but cannot be read
  EXPECT_EQ(hex, "unchanged");
}

TEST(Sha256, ConstantTimeEquals) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Per these rows, the letters a to f match regardless of case, other letters such as G and g do
  // not, and strings of different length are never equal.
  const Case cases[] = {
      {"", "", true},       {"ab", "ab", true},  {"AB", "ab", true},  {"aB", "Ab", true},
      {"ab", "ab0", false}, {"ab", "ac", false}, {"G", "g", false},   {"0", "P", false},
      {"f", "F", true},     {"a", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(constantTimeEquals(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace tavrin::updater
