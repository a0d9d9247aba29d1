/*
 * Checks the MD5 helpers against fixed expected digests: md5Hex on text inputs and on generated
 * byte strings of chosen lengths, and md5Digest by comparing its raw bytes with the hex text of
 * the same input.
 */
#include "client/net/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::net {
namespace {

TEST(Md5Test, MatchesTheRfc1321TestSuite) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // Every case shares one loop, so the quoted input in the failure message tells which one failed.
  for (const auto& [input, digest] : cases) EXPECT_EQ(md5Hex(input), digest) << '"' << input << '"';
}

// Lengths around the padding boundaries (55/56 bytes fit one or two padding
// blocks, 64 is a whole block) and a long input; digests from python3 hashlib.
TEST(Md5Test, HandlesPaddingBoundariesAndLongInputs) {
  const std::pair<std::size_t, const char*> cases[] = {
      {55, "52c0e574e1198de5fe3f8f11440dcb1b"},   {56, "46c9907fc908ee68b1e7b8e71286a518"},
      {63, "a62f6d59e837867693f042f5b8f5a236"},   {64, "7160b8fb5e9e4023d549c3971fbaeead"},
      {65, "70bd662e7aefbda85a0f7244167b7897"},   {1000, "10046f077f2082ac19676b8079f1cb1a"},
  };
  for (const auto& [size, digest] : cases) {
    std::string input;
    // Each byte is (i * 7 + 3) & 0xFF, a fixed pattern: i = 0 gives 3, i = 1 gives 10, and i = 37
    // gives 262, masked to 6.
    for (std::size_t i = 0; i < size; ++i) input.push_back(static_cast<char>((i * 7 + 3) & 0xFF));
    EXPECT_EQ(md5Hex(input), digest) << size << " bytes";
  }
}

TEST(Md5Test, DigestBytesMatchTheHexText) {
  const Md5Digest d = md5Digest("abc");
  // 0x90 is the first hex pair and 0x72 the last of the "abc" digest above, so the byte order
  // matches the hex text at both ends.
  EXPECT_EQ(d[0], 0x90);
  EXPECT_EQ(d[15], 0x72);
}

}  // namespace
}  // namespace tavrin::net
