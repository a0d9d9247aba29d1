// CRC-32 with the reflected polynomial 0xEDB88320, initial and final value
// inverted: the checksum of zlib, PNG and gzip.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrin {

// CRC-32 of `size` bytes.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size);

// Continues a CRC-32: crc32Update(crc32(a), b) equals crc32(a followed by b).
// Start from 0 for an empty prefix.
std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace tavrin
