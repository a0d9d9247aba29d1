/*
 * Builds map cache fixtures byte by byte, with no use of the client's writer. makeMapBytes gives a
 * plain map, zlibStored wraps any bytes in an uncompressed zlib stream, and makeMapCacheFile adds
 * the magic and version and masks the payload. The two file helpers write and read the results
 * whole.
 */
#include "tests/support/world/map_cache_fixtures.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tavrin::test {
namespace {

// Takes a 32-bit value but writes only its low 16 bits, high byte first.
void putU16BE(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t adler32Of(const std::vector<std::uint8_t>& data) {
  // Adler-32: both sums are kept modulo 65521, with b in the high half of the result.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

}  // namespace

std::vector<std::uint8_t> makeMapBytes(std::uint16_t width, std::uint16_t height,
                                       std::uint32_t seed, bool noisy) {
  std::vector<std::uint8_t> out;
  // Four header bytes, then six bytes per cell for three u16 values.
  out.reserve(4 + 6 * static_cast<std::size_t>(width) * height);
  putU16BE(out, width);
  putU16BE(out, height);
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      if (noisy) {
        for (int k = 0; k < 3; ++k) {
          state = state * 1664525u + 1013904223u;
          // Only the high 16 bits of each step go out.
          putU16BE(out, state >> 16);
        }
      } else {
        // For seed 0 and cell (0, 0): ground 0, passability 1 because 0 % 11 == 0, and object 100
        // because 0 % 17 == 0. At (5, 4): ground 0 + 1 + 7 = 8, passability 0 and object 0.
        putU16BE(out, (seed + (x / 4) + (y / 3) * 7) % 600);       // ground
        putU16BE(out, ((x + y + seed) % 11 == 0) ? 1 + (seed % 3) : 0);  // passability
        putU16BE(out, ((x * 3 + y) % 17 == 0) ? 100 + (x % 5) : 0);   // object
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& data) {
  // The two-byte zlib header that precedes the blocks.
  std::vector<std::uint8_t> out = {0x78, 0x01};
  std::size_t pos = 0;
  // A do-while loop, so empty data still yields one final block of length 0, which gives a valid
  // stream.
  do {
    const std::size_t n = std::min<std::size_t>(65535, data.size() - pos);
    const bool last = pos + n == data.size();
    out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    // The one's complement of the length, low byte first, as stored blocks require.
    out.push_back(static_cast<std::uint8_t>(~n));
    out.push_back(static_cast<std::uint8_t>(~n >> 8));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
               data.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < data.size());
  const std::uint32_t adler = adler32Of(data);
  // The zlib trailer holds the Adler-32 big-endian, unlike the little-endian block lengths.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return out;
}

std::vector<std::uint8_t> makeMapCacheFile(std::string_view magic, std::uint32_t version,
                                           const std::vector<std::uint8_t>& payload,
                                           std::uint8_t mask) {
  // The magic is copied as given; nothing here checks that it is four bytes long.
  std::vector<std::uint8_t> out(magic.begin(), magic.end());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(version >> shift));
  for (std::uint8_t b : payload) out.push_back(static_cast<std::uint8_t>(b ^ mask));
  return out;
}

void writeBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after the write, so both a failed open and a failed write throw.
  if (!out) throw std::runtime_error("cannot write fixture " + path);
}

std::vector<std::uint8_t> readBinaryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tavrin::test
