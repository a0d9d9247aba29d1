// Our own codec for zlib streams (RFC 1950 wrapping RFC 1951 deflate data).
// Used for the packed asset file, the map cache files and the item metadata
// cache. Whole streams only: the input and the output live in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrin {

// Decodes one whole zlib stream into `out` (cleared first). The output may
// hold at most `cap` bytes. Returns false on any fault: a bad header, a bad
// block, a read past the deflate data, an output above the cap or a wrong
// Adler-32 trailer. The last 4 input bytes are always the trailer; bytes
// between the end of the final block and the trailer are ignored. After a
// checksum mismatch `out` is empty; after any other fault its content is
// unspecified and must be discarded.
bool inflateZlib(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out,
                 std::size_t cap);

// Encodes `size` bytes as a zlib stream made of one fixed-Huffman block
// (greedy matches, no lazy matching). Never fails.
void deflateZlib(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

// Adler-32 of RFC 1950, starting from 1.
std::uint32_t adler32(const std::uint8_t* data, std::size_t size);

}  // namespace tavrin
