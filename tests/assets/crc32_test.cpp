/*
 * Checks the client's CRC-32 against the standard check value for "123456789" and against the
 * system zlib crc32 over many starts and lengths. It also checks that crc32Update, seeded with the
 * checksum of one piece, gives the checksum of the whole.
 */
#include "client/assets/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tests/support/codec/sample_data.h"

namespace tavrin {
namespace {

TEST(Crc32, CheckValueAndSystemZlib) {
  const std::string check = "123456789";
  EXPECT_EQ(crc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  EXPECT_EQ(crc32(nullptr, 0), 0u);
  const std::vector<std::uint8_t> data = test::randomBytes(5000, 11);
  // Offsets 1, 3 and 7 start reads off an even address, and sizes either side of 8 and 16 leave
  // partial tails. Offset 7 plus 4000 still stays inside the 5000 bytes.
  for (std::size_t offset : {0, 1, 3, 7}) {
    for (std::size_t n : {0, 1, 7, 8, 9, 15, 16, 17, 100, 4000}) {
      EXPECT_EQ(crc32(data.data() + offset, n), ::crc32(0, data.data() + offset, static_cast<uInt>(n)))
          << "offset " << offset << ", size " << n;
    }
  }
}

TEST(Crc32, UpdateContinuesAcrossPieces) {
  const std::vector<std::uint8_t> data = test::textLikeBytes(1000);
  const std::uint32_t whole = crc32(data.data(), data.size());
  for (std::size_t split : {0, 1, 13, 500, 999, 1000}) {
    const std::uint32_t first = crc32(data.data(), split);
    EXPECT_EQ(crc32Update(first, data.data() + split, data.size() - split), whole) << split;
  }
}

}  // namespace
}  // namespace tavrin
