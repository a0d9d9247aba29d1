#include "client/assets/zlib_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrin {

// ---------------------------------------------------------------------------
// Adler-32
// ---------------------------------------------------------------------------

namespace {

// Adds `blocks` blocks of 32 bytes to the two Adler-32 sums (no reduction;
// the caller keeps a run short enough for the sums to fit 32 bits). Over a
// block of n bytes, b grows by n * a plus the bytes weighted n, n-1, ..., 1,
// which removes the byte-to-byte dependency.
#if defined(__SSE2__)
void adlerBlocks(std::uint32_t& a, std::uint32_t& b, const std::uint8_t* data, std::size_t blocks) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w0 = _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25);
  const __m128i w1 = _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17);
  const __m128i w2 = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i w3 = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  __m128i sum = zero;       // byte sum of this run
  __m128i prefix = zero;    // per block, the byte sum of the blocks before it
  __m128i weighted = zero;  // weighted sums within the blocks
  for (std::size_t i = 0; i < blocks; ++i, data += 32) {
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
    prefix = _mm_add_epi32(prefix, sum);
    sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_sad_epu8(x0, zero), _mm_sad_epu8(x1, zero)));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x0, zero), w0));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x0, zero), w1));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x1, zero), w2));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x1, zero), w3));
  }
  auto total = [](__m128i v) {
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return std::uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
  };
  const std::uint64_t newB = b + 32ull * blocks * a + 32ull * total(prefix) + total(weighted);
  a = static_cast<std::uint32_t>(a + total(sum));
  b = static_cast<std::uint32_t>(newB);
}
#else
void adlerBlocks(std::uint32_t& a, std::uint32_t& b, const std::uint8_t* data, std::size_t blocks) {
  for (std::size_t i = 0; i < blocks; ++i, data += 32) {
    std::uint32_t sum = 0;
    std::uint32_t weighted = 0;
    for (std::uint32_t k = 0; k < 32; ++k) {
      sum += data[k];
      weighted += (32 - k) * data[k];
    }
    b += 32 * a + weighted;
    a += sum;
  }
}
#endif

// Continues an Adler-32 over `size` more bytes.
std::uint32_t adler32Update(std::uint32_t adler, const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t kMod = 65521;
  constexpr std::size_t kMaxRun = 5552;  // largest run whose sums cannot overflow 32 bits
  std::uint32_t a = adler & 0xFFFF;
  std::uint32_t b = adler >> 16;
  while (size > 0) {
    std::size_t run = std::min(size, kMaxRun);
    size -= run;
    const std::size_t blocks = run / 32;
    adlerBlocks(a, b, data, blocks);
    data += blocks * 32;
    run -= blocks * 32;
    while (run > 0) {
      a += *data++;
      b += a;
      --run;
    }
    a %= kMod;
    b %= kMod;
  }
  return (b << 16) | a;
}

}  // namespace

std::uint32_t adler32(const std::uint8_t* data, std::size_t size) {
  if (!data) return 1;
  return adler32Update(1, data, size);
}

namespace {

// ---------------------------------------------------------------------------
// Deflate alphabets
// ---------------------------------------------------------------------------

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                                       15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Order in which the code-length code lengths are stored.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// ---------------------------------------------------------------------------
// Decoding tables
//
// A table is a root level indexed by the next `rootBits` input bits (least
// significant first, so codes are stored bit-reversed), plus subtables for
// codes longer than the root. Each entry is 32 bits:
//   bits 0-3   bits the entry consumes (the full code length)
//   bits 8-11  extra bits of a length or distance; for a link, the subtable's index bits
//   bit 12     literal            bit 13  link to a subtable
//   bit 14     end of block       bit 15  no symbol (free code space, or a forbidden symbol)
//   bits 16-31 literal byte, length or distance base, code-length symbol, or subtable start
// Entries of subtables are indexed by the bits that follow the root bits and
// also hold the full code length.
// ---------------------------------------------------------------------------

constexpr std::uint32_t kEntryLiteral = 1u << 12;
constexpr std::uint32_t kEntryLink = 1u << 13;
constexpr std::uint32_t kEntryEnd = 1u << 14;
constexpr std::uint32_t kEntryInvalid = 1u << 15;
constexpr std::uint32_t kEntrySpecial = kEntryLink | kEntryEnd | kEntryInvalid;

constexpr int kLitLenRootBits = 10;
constexpr int kDistRootBits = 8;
constexpr int kCodeLenRootBits = 7;
constexpr int kMaxCodeBits = 15;

// Every long code may get its own subtable of at most 2^(15 - root) entries.
constexpr std::size_t kLitLenTableSize = (1u << kLitLenRootBits) + 288 * (1u << (kMaxCodeBits - kLitLenRootBits));
constexpr std::size_t kDistTableSize = (1u << kDistRootBits) + 32 * (1u << (kMaxCodeBits - kDistRootBits));
constexpr std::size_t kCodeLenTableSize = 1u << kCodeLenRootBits;

enum class Alphabet { LitLen, Dist, CodeLen };

inline unsigned entryBits(std::uint32_t e) { return e & 0xF; }
inline unsigned entryExtra(std::uint32_t e) { return (e >> 8) & 0xF; }
inline unsigned entryValue(std::uint32_t e) { return e >> 16; }

std::uint32_t symbolEntry(Alphabet alphabet, unsigned symbol, unsigned length) {
  switch (alphabet) {
    case Alphabet::LitLen:
      if (symbol < 256) return (symbol << 16) | kEntryLiteral | length;
      if (symbol == 256) return kEntryEnd | length;
      if (symbol <= 285) {
        unsigned i = symbol - 257;
        return (static_cast<std::uint32_t>(kLengthBase[i]) << 16) | (kLengthExtra[i] << 8) | length;
      }
      return kEntryInvalid | length;  // 286 and 287 have fixed codes but no meaning
    case Alphabet::Dist:
      if (symbol < 30) {
        return (static_cast<std::uint32_t>(kDistBase[symbol]) << 16) | (kDistExtra[symbol] << 8) | length;
      }
      return kEntryInvalid | length;  // 30 and 31
    case Alphabet::CodeLen:
      return (symbol << 16) | length;
  }
  return kEntryInvalid;
}

unsigned reverseBits(unsigned code, unsigned length) {
  unsigned r = 0;
  for (unsigned i = 0; i < length; ++i) {
    r = (r << 1) | (code & 1);
    code >>= 1;
  }
  return r;
}

// Builds the canonical code of `count` code lengths into `table`. Fails for
// an over-subscribed code; an incomplete code is accepted (its free space
// decodes as no symbol).
bool buildHuffmanTable(const std::uint8_t* lengths, unsigned count, Alphabet alphabet, unsigned rootBits,
                       std::uint32_t* table, std::size_t tableCapacity) {
  std::array<unsigned, kMaxCodeBits + 1> lengthCount{};
  for (unsigned s = 0; s < count; ++s) ++lengthCount[lengths[s]];
  lengthCount[0] = 0;

  int left = 1;
  for (int len = 1; len <= kMaxCodeBits; ++len) {
    left = (left << 1) - static_cast<int>(lengthCount[len]);
    if (left < 0) return false;
  }

  // Symbols in canonical order: by code length, then by symbol.
  std::array<unsigned, kMaxCodeBits + 2> offset{};
  for (int len = 1; len <= kMaxCodeBits; ++len) offset[len + 1] = offset[len] + lengthCount[len];
  std::array<std::uint16_t, 288> sorted{};
  for (unsigned s = 0; s < count; ++s) {
    if (lengths[s]) sorted[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
  }
  unsigned used = 0;
  for (int len = 1; len <= kMaxCodeBits; ++len) used += lengthCount[len];

  std::array<unsigned, kMaxCodeBits + 1> nextCode{};
  unsigned code = 0;
  for (int len = 1; len <= kMaxCodeBits; ++len) {
    code = (code + lengthCount[len - 1]) << 1;
    nextCode[len] = code;
  }

  const std::size_t rootSize = std::size_t{1} << rootBits;
  std::fill(table, table + rootSize, kEntryInvalid);
  std::size_t nextFree = rootSize;

  std::array<unsigned, 288> codes{};
  for (unsigned i = 0; i < used; ++i) codes[i] = nextCode[lengths[sorted[i]]]++;

  unsigned i = 0;
  while (i < used) {
    const unsigned sym = sorted[i];
    const unsigned len = lengths[sym];
    if (len <= rootBits) {
      const std::uint32_t entry = symbolEntry(alphabet, sym, len);
      for (std::size_t idx = reverseBits(codes[i], len); idx < rootSize; idx += std::size_t{1} << len) {
        table[idx] = entry;
      }
      ++i;
      continue;
    }
    // Long codes sharing their first rootBits bits are adjacent in canonical
    // order and their lengths only grow: the last one sizes the subtable.
    const unsigned prefix = codes[i] >> (len - rootBits);
    unsigned groupEnd = i;
    while (groupEnd + 1 < used) {
      const unsigned nlen = lengths[sorted[groupEnd + 1]];
      if ((codes[groupEnd + 1] >> (nlen - rootBits)) != prefix) break;
      ++groupEnd;
    }
    const unsigned subBits = lengths[sorted[groupEnd]] - rootBits;
    const std::size_t subSize = std::size_t{1} << subBits;
    if (nextFree + subSize > tableCapacity) return false;
    std::uint32_t* sub = table + nextFree;
    std::fill(sub, sub + subSize, kEntryInvalid);
    table[reverseBits(prefix, rootBits)] =
        (static_cast<std::uint32_t>(nextFree) << 16) | (subBits << 8) | kEntryLink | rootBits;
    for (; i <= groupEnd; ++i) {
      const unsigned s = sorted[i];
      const unsigned l = lengths[s];
      const unsigned tailBits = l - rootBits;
      const std::uint32_t entry = symbolEntry(alphabet, s, l);
      const unsigned tail = reverseBits(codes[i] & ((1u << tailBits) - 1), tailBits);
      for (std::size_t idx = tail; idx < subSize; idx += std::size_t{1} << tailBits) sub[idx] = entry;
    }
    nextFree += subSize;
  }
  return true;
}

// Entry for the bits at the bottom of `bits` (root lookup plus, for a link,
// the subtable lookup). The caller consumes entryBits() of the result.
inline std::uint32_t lookupEntry(const std::uint32_t* table, unsigned rootBits, std::uint64_t bits) {
  std::uint32_t e = table[bits & ((1u << rootBits) - 1)];
  if (e & kEntryLink) {
    e = table[entryValue(e) + ((bits >> rootBits) & ((1u << entryExtra(e)) - 1))];
  }
  return e;
}

struct FixedTables {
  std::array<std::uint32_t, kLitLenTableSize> litlen{};
  std::array<std::uint32_t, kDistTableSize> dist{};
};

const FixedTables& fixedTables() {
  static const FixedTables tables = [] {
    FixedTables t;
    std::array<std::uint8_t, 288> lengths{};
    std::fill(lengths.begin(), lengths.begin() + 144, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    std::fill(lengths.begin() + 280, lengths.end(), 8);
    buildHuffmanTable(lengths.data(), 288, Alphabet::LitLen, kLitLenRootBits, t.litlen.data(), t.litlen.size());
    std::array<std::uint8_t, 32> distLengths{};
    distLengths.fill(5);
    buildHuffmanTable(distLengths.data(), 32, Alphabet::Dist, kDistRootBits, t.dist.data(), t.dist.size());
    return t;
  }();
  return tables;
}

inline std::uint64_t loadLittleEndian64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// ---------------------------------------------------------------------------
// Decoder
// ---------------------------------------------------------------------------

// Bytes that may be written past the end of a match in the fast copy.
constexpr std::size_t kSlop = 16;
// Output bytes between checksum updates.
constexpr std::size_t kChecksumChunk = 32768;
// Longest output of one symbol.
constexpr std::size_t kMaxMatch = 258;

class Inflater {
 public:
  Inflater(const std::uint8_t* in, const std::uint8_t* inEnd, std::vector<std::uint8_t>& out, std::size_t cap)
      : in_(in), inEnd_(inEnd), out_(out), cap_(std::min(cap, out.max_size() - kSlop)) {}

  bool run();
  std::size_t produced() const { return produced_; }
  // Adler-32 of the whole output (call after run() succeeded).
  std::uint32_t checksum() {
    updateChecksum();
    return adler_;
  }

 private:
  // --- bit reader -------------------------------------------------------
  // Bits are taken least significant first. Past the end of the input the
  // reader supplies zero bytes and counts them; consuming any of those bits
  // is a read past the end and fails the stream.
  void refillSafe() {
    bitBuf_ &= (std::uint64_t{1} << bitCount_) - 1;
    while (bitCount_ < 56) {
      std::uint64_t byte = 0;
      if (in_ < inEnd_) {
        byte = *in_++;
      } else {
        ++padBytes_;
      }
      bitBuf_ |= byte << bitCount_;
      bitCount_ += 8;
    }
  }
  // Needs 8 readable bytes; leaves at least 56 bits in the buffer. Bits
  // above the count may hold the next input bytes already; ORing them in
  // again later puts the same values in the same places.
  void refillFast() {
    bitBuf_ |= loadLittleEndian64(in_) << bitCount_;
    in_ += (63 - bitCount_) >> 3;
    bitCount_ |= 56;
  }
  void consume(unsigned n) {
    bitBuf_ >>= n;
    bitCount_ -= n;
  }
  bool overrun() const { return bitCount_ < padBytes_ * 8; }
  // Reads n <= 32 bits with the end check. The count stays below 64.
  bool getBits(unsigned n, std::uint32_t& value) {
    if (bitCount_ < n) refillSafe();
    value = static_cast<std::uint32_t>(bitBuf_ & ((std::uint64_t{1} << n) - 1));
    consume(n);
    return !overrun();
  }

  // --- output -----------------------------------------------------------
  // out_ holds `allocated_` usable bytes plus kSlop; produced_ <= allocated_ <= cap_.
  bool grow(std::size_t needed) {
    if (needed > cap_) return false;
    if (needed <= allocated_) return true;
    std::size_t target = std::max({needed, allocated_ * 2, std::size_t{4096}});
    target = std::min(target, cap_);
    out_.resize(target + kSlop);
    allocated_ = target;
    return true;
  }

  // The checksum follows the output in chunks, while the bytes are still
  // in the cache.
  void updateChecksum() {
    adler_ = adler32Update(adler_, out_.data() + checked_, produced_ - checked_);
    checked_ = produced_;
  }

  bool storedBlock();
  bool dynamicTables();
  bool codes(const std::uint32_t* litlen, const std::uint32_t* dist);
  bool codesFast(const std::uint32_t* litlen, const std::uint32_t* dist, bool& endOfBlock);

  const std::uint8_t* in_;
  const std::uint8_t* inEnd_;
  std::uint64_t bitBuf_ = 0;
  unsigned bitCount_ = 0;
  std::size_t padBytes_ = 0;

  std::vector<std::uint8_t>& out_;
  std::size_t cap_;
  std::size_t allocated_ = 0;
  std::size_t produced_ = 0;
  std::size_t checked_ = 0;  // output bytes already in adler_
  std::uint32_t adler_ = 1;

  std::vector<std::uint32_t> litlenTable_;
  std::vector<std::uint32_t> distTable_;
};

bool Inflater::run() {
  // A first guess at the output size; grows by doubling up to the cap.
  const std::size_t inSize = static_cast<std::size_t>(inEnd_ - in_);
  std::size_t guess = inSize > std::numeric_limits<std::size_t>::max() / 8 ? cap_ : inSize * 8;
  guess = std::min(std::max(guess, std::size_t{65536}), cap_);
  out_.resize(guess + kSlop);
  allocated_ = guess;

  for (;;) {
    std::uint32_t header = 0;
    if (!getBits(3, header)) return false;
    const bool final = header & 1;
    switch (header >> 1) {
      case 0:
        if (!storedBlock()) return false;
        break;
      case 1: {
        const FixedTables& fixed = fixedTables();
        if (!codes(fixed.litlen.data(), fixed.dist.data())) return false;
        break;
      }
      case 2:
        if (!dynamicTables()) return false;
        if (!codes(litlenTable_.data(), distTable_.data())) return false;
        break;
      default:
        return false;
    }
    if (final) return true;
  }
}

bool Inflater::storedBlock() {
  consume(bitCount_ & 7);
  if (overrun()) return false;
  // Hand the whole bytes still in the bit buffer back to the input.
  const std::size_t buffered = bitCount_ / 8 - padBytes_;
  in_ -= buffered;
  bitBuf_ = 0;
  bitCount_ = 0;
  padBytes_ = 0;
  if (inEnd_ - in_ < 4) return false;
  const unsigned len = in_[0] | (in_[1] << 8);
  const unsigned nlen = in_[2] | (in_[3] << 8);
  in_ += 4;
  if (len != (~nlen & 0xFFFF)) return false;
  if (static_cast<std::size_t>(inEnd_ - in_) < len) return false;
  if (len > cap_ - produced_) return false;
  if (!grow(produced_ + len)) return false;
  if (len) std::memcpy(out_.data() + produced_, in_, len);
  produced_ += len;
  updateChecksum();
  in_ += len;
  return true;
}

bool Inflater::dynamicTables() {
  std::uint32_t hlit = 0, hdist = 0, hclen = 0;
  if (!getBits(5, hlit) || !getBits(5, hdist) || !getBits(4, hclen)) return false;
  const unsigned nlit = hlit + 257;
  const unsigned ndist = hdist + 1;
  if (nlit > 286 || ndist > 30) return false;

  std::array<std::uint8_t, 19> codeLengthLengths{};
  for (unsigned i = 0; i < hclen + 4; ++i) {
    std::uint32_t v = 0;
    if (!getBits(3, v)) return false;
    codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(v);
  }
  std::array<std::uint32_t, kCodeLenTableSize> codeLengthTable{};
  if (!buildHuffmanTable(codeLengthLengths.data(), 19, Alphabet::CodeLen, kCodeLenRootBits,
                         codeLengthTable.data(), codeLengthTable.size())) {
    return false;
  }

  std::array<std::uint8_t, 286 + 30> lengths{};
  const unsigned total = nlit + ndist;
  unsigned n = 0;
  while (n < total) {
    if (bitCount_ < kMaxCodeBits) refillSafe();
    const std::uint32_t e = lookupEntry(codeLengthTable.data(), kCodeLenRootBits, bitBuf_);
    if (e & kEntryInvalid) return false;
    consume(entryBits(e));
    if (overrun()) return false;
    const unsigned sym = entryValue(e);
    if (sym < 16) {
      lengths[n++] = static_cast<std::uint8_t>(sym);
      continue;
    }
    std::uint8_t value = 0;
    std::uint32_t repeat = 0;
    if (sym == 16) {
      if (n == 0) return false;
      value = lengths[n - 1];
      if (!getBits(2, repeat)) return false;
      repeat += 3;
    } else if (sym == 17) {
      if (!getBits(3, repeat)) return false;
      repeat += 3;
    } else {
      if (!getBits(7, repeat)) return false;
      repeat += 11;
    }
    if (n + repeat > total) return false;
    std::fill(lengths.begin() + n, lengths.begin() + n + repeat, value);
    n += repeat;
  }
  if (lengths[256] == 0) return false;

  litlenTable_.resize(kLitLenTableSize);
  distTable_.resize(kDistTableSize);
  return buildHuffmanTable(lengths.data(), nlit, Alphabet::LitLen, kLitLenRootBits, litlenTable_.data(),
                           litlenTable_.size()) &&
         buildHuffmanTable(lengths.data() + nlit, ndist, Alphabet::Dist, kDistRootBits, distTable_.data(),
                           distTable_.size());
}

// The hot loop: runs while at least 8 input bytes remain and a whole match
// fits in the allocated output, so it needs neither end nor cap checks.
// Returns false on a fault; sets endOfBlock when the block ended.
bool Inflater::codesFast(const std::uint32_t* litlen, const std::uint32_t* dist, bool& endOfBlock) {
  std::uint8_t* const base = out_.data();
  std::uint8_t* op = base + produced_;
  std::uint8_t* const opLimit = std::min(base + allocated_ - kMaxMatch, base + checked_ + kChecksumChunk);
  const std::uint8_t* const inLimit = inEnd_ - 8;
  bool ok = true;

  while (in_ <= inLimit && op <= opLimit) {
    refillFast();
    std::uint32_t e = lookupEntry(litlen, kLitLenRootBits, bitBuf_);
    if (e & kEntryLiteral) {
      consume(entryBits(e));
      *op++ = static_cast<std::uint8_t>(entryValue(e));
      // At least 41 bits are left: room for a second literal code.
      e = lookupEntry(litlen, kLitLenRootBits, bitBuf_);
      if (e & kEntryLiteral) {
        consume(entryBits(e));
        *op++ = static_cast<std::uint8_t>(entryValue(e));
      }
      continue;
    }
    if (e & kEntrySpecial) {
      if (e & kEntryEnd) {
        consume(entryBits(e));
        endOfBlock = true;
      } else {
        ok = false;
      }
      break;
    }
    consume(entryBits(e));
    const unsigned extra = entryExtra(e);
    const std::size_t length = entryValue(e) + static_cast<std::size_t>(bitBuf_ & ((1u << extra) - 1));
    consume(extra);

    const std::uint32_t d = lookupEntry(dist, kDistRootBits, bitBuf_);
    if (d & kEntrySpecial) {
      ok = false;
      break;
    }
    consume(entryBits(d));
    const unsigned dextra = entryExtra(d);
    const std::size_t distance = entryValue(d) + static_cast<std::size_t>(bitBuf_ & ((1u << dextra) - 1));
    consume(dextra);
    if (distance > static_cast<std::size_t>(op - base)) {
      ok = false;
      break;
    }

    const std::uint8_t* src = op - distance;
    if (distance >= 8) {
      // Chunks may run up to 7 bytes past the match; kSlop covers that.
      std::uint8_t* dst = op;
      std::uint8_t* const end = op + length;
      do {
        std::memcpy(dst, src, 8);
        dst += 8;
        src += 8;
      } while (dst < end);
    } else if (distance == 1) {
      std::memset(op, *src, length);
    } else {
      for (std::size_t k = 0; k < length; ++k) op[k] = src[k];
    }
    op += length;
  }
  produced_ = static_cast<std::size_t>(op - base);
  return ok;
}

bool Inflater::codes(const std::uint32_t* litlen, const std::uint32_t* dist) {
  for (;;) {
    // Fast path while enough input and output room remain; grow the output
    // (up to the cap) rather than leave the fast path.
    for (;;) {
      if (produced_ - checked_ >= kChecksumChunk / 2) updateChecksum();
      if (inEnd_ - in_ < 8) break;
      if (allocated_ < kMaxMatch || produced_ > allocated_ - kMaxMatch) {
        if (allocated_ == cap_) break;
        grow(std::min(cap_, std::max(allocated_ * 2, produced_ + kMaxMatch)));
        if (allocated_ < kMaxMatch || produced_ > allocated_ - kMaxMatch) break;
      }
      bool endOfBlock = false;
      if (!codesFast(litlen, dist, endOfBlock)) return false;
      if (endOfBlock) return true;
    }

    // Careful path: one symbol with every check.
    if (bitCount_ < 48) refillSafe();
    const std::uint32_t e = lookupEntry(litlen, kLitLenRootBits, bitBuf_);
    if (e & kEntryInvalid) return false;
    consume(entryBits(e));
    if (overrun()) return false;
    if (e & kEntryLiteral) {
      if (produced_ >= cap_) return false;
      if (!grow(produced_ + 1)) return false;
      out_[produced_++] = static_cast<std::uint8_t>(entryValue(e));
      continue;
    }
    if (e & kEntryEnd) return true;
    const unsigned extra = entryExtra(e);
    const std::size_t length = entryValue(e) + static_cast<std::size_t>(bitBuf_ & ((1u << extra) - 1));
    consume(extra);
    if (overrun()) return false;

    const std::uint32_t d = lookupEntry(dist, kDistRootBits, bitBuf_);
    if (d & kEntryInvalid) return false;
    consume(entryBits(d));
    const unsigned dextra = entryExtra(d);
    const std::size_t distance = entryValue(d) + static_cast<std::size_t>(bitBuf_ & ((1u << dextra) - 1));
    consume(dextra);
    if (overrun()) return false;
    if (distance > produced_) return false;
    if (length > cap_ - produced_) return false;
    if (!grow(produced_ + length)) return false;
    std::uint8_t* op = out_.data() + produced_;
    const std::uint8_t* src = op - distance;
    for (std::size_t k = 0; k < length; ++k) op[k] = src[k];
    produced_ += length;
  }
}

// ---------------------------------------------------------------------------
// Encoder
// ---------------------------------------------------------------------------

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // n <= 32
  void put(std::uint32_t bits, unsigned n) {
    buf_ |= static_cast<std::uint64_t>(bits) << count_;
    count_ += n;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i) {
        out_.push_back(static_cast<std::uint8_t>(buf_));
        buf_ >>= 8;
      }
      count_ -= 32;
    }
  }
  void flush() {
    while (count_ > 0) {
      out_.push_back(static_cast<std::uint8_t>(buf_));
      buf_ >>= 8;
      count_ = count_ >= 8 ? count_ - 8 : 0;
    }
    buf_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t buf_ = 0;
  unsigned count_ = 0;
};

struct FixedCode {
  std::uint16_t bits;  // already reversed for the least-significant-first stream
  std::uint8_t length;
};

struct EncoderTables {
  std::array<FixedCode, 288> litlen{};
  std::array<std::uint8_t, 259> lengthSymbol{};  // length -> index into the length tables
};

const EncoderTables& encoderTables() {
  static const EncoderTables tables = [] {
    EncoderTables t;
    for (unsigned s = 0; s < 288; ++s) {
      unsigned code = 0, len = 0;
      if (s < 144) {
        code = 0x30 + s;
        len = 8;
      } else if (s < 256) {
        code = 0x190 + (s - 144);
        len = 9;
      } else if (s < 280) {
        code = s - 256;
        len = 7;
      } else {
        code = 0xC0 + (s - 280);
        len = 8;
      }
      t.litlen[s] = {static_cast<std::uint16_t>(reverseBits(code, len)), static_cast<std::uint8_t>(len)};
    }
    for (unsigned i = 0; i < 29; ++i) {
      const unsigned last = i == 28 ? 258 : kLengthBase[i] + (1u << kLengthExtra[i]) - 1;
      for (unsigned l = kLengthBase[i]; l <= last && l <= 258; ++l) t.lengthSymbol[l] = static_cast<std::uint8_t>(i);
    }
    // 258 has its own code (285) although 284's range reaches it.
    t.lengthSymbol[258] = 28;
    return t;
  }();
  return tables;
}

inline unsigned distanceIndex(std::size_t distance) {
  const std::size_t d1 = distance - 1;
  if (d1 < 4) return static_cast<unsigned>(d1);
  unsigned nb = 0;
  while ((d1 >> (nb + 1)) != 0) ++nb;  // floor(log2(d1))
  return 2 * nb + static_cast<unsigned>((d1 >> (nb - 1)) & 1);
}

}  // namespace

bool inflateZlib(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out, std::size_t cap) {
  out.clear();
  if (!data || size < 6) return false;
  const unsigned cmf = data[0];
  const unsigned flg = data[1];
  if ((cmf & 0x0F) != 8) return false;
  if ((cmf * 256 + flg) % 31 != 0) return false;
  if (flg & 0x20) return false;

  Inflater inflater(data + 2, data + size - 4, out, cap);
  if (!inflater.run()) {
    out.clear();
    return false;
  }
  const std::uint32_t check = inflater.checksum();
  out.resize(inflater.produced());
  const std::uint32_t trailer = (static_cast<std::uint32_t>(data[size - 4]) << 24) |
                                (static_cast<std::uint32_t>(data[size - 3]) << 16) |
                                (static_cast<std::uint32_t>(data[size - 2]) << 8) | data[size - 1];
  if (check != trailer) {
    out.clear();
    return false;
  }
  return true;
}

void deflateZlib(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  out.clear();
  if (!data) size = 0;
  // Fixed codes take at most 9 bits per byte.
  out.reserve(size + size / 8 + 16);
  out.push_back(0x78);
  out.push_back(0x9C);

  const EncoderTables& tables = encoderTables();
  BitWriter writer(out);
  writer.put(1, 1);  // BFINAL
  writer.put(1, 2);  // BTYPE 01: fixed Huffman codes

  constexpr std::size_t kWindow = 32768;
  constexpr unsigned kMaxChain = 128;
  // Positions are kept as signed 32-bit values; past that the input is
  // written as literals only.
  constexpr std::size_t kMaxPosition = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  std::vector<std::int32_t> head(kWindow, -1);
  std::vector<std::int32_t> prev(kWindow, -1);
  auto hashAt = [data](std::size_t q) {
    return ((static_cast<unsigned>(data[q]) & 0x1F) << 10) ^ (static_cast<unsigned>(data[q + 1]) << 5) ^
           data[q + 2];
  };
  auto insert = [&](std::size_t q) {
    if (q + 2 < size && q < kMaxPosition) {
      const unsigned h = hashAt(q);
      prev[q % kWindow] = head[h];
      head[h] = static_cast<std::int32_t>(q);
    }
  };

  std::size_t p = 0;
  while (p < size) {
    std::size_t bestLength = 0;
    std::size_t bestDistance = 0;
    if (p + 2 < size && p < kMaxPosition) {
      const std::size_t maxLength = std::min<std::size_t>(kMaxMatch, size - p);
      std::int32_t candidate = head[hashAt(p)];
      for (unsigned walked = 0; walked < kMaxChain && candidate >= 0; ++walked) {
        const std::size_t c = static_cast<std::size_t>(candidate);
        const std::size_t distance = p - c;
        if (distance > kWindow) break;
        if (bestLength < 3 || data[c + bestLength] == data[p + bestLength]) {
          std::size_t length = 0;
          while (length < maxLength && data[c + length] == data[p + length]) ++length;
          if (length >= 3 && length > bestLength) {
            bestLength = length;
            bestDistance = distance;
            if (length == maxLength) break;
          }
        }
        candidate = prev[c % kWindow];
      }
    }

    if (bestLength >= 3) {
      const unsigned li = tables.lengthSymbol[bestLength];
      const FixedCode& lc = tables.litlen[257 + li];
      writer.put(lc.bits, lc.length);
      if (kLengthExtra[li]) writer.put(static_cast<std::uint32_t>(bestLength - kLengthBase[li]), kLengthExtra[li]);
      const unsigned di = distanceIndex(bestDistance);
      writer.put(reverseBits(di, 5), 5);
      if (kDistExtra[di]) writer.put(static_cast<std::uint32_t>(bestDistance - kDistBase[di]), kDistExtra[di]);
      for (std::size_t q = p; q < p + bestLength; ++q) insert(q);
      p += bestLength;
    } else {
      const FixedCode& c = tables.litlen[data[p]];
      writer.put(c.bits, c.length);
      insert(p);
      ++p;
    }
  }
  const FixedCode& end = tables.litlen[256];
  writer.put(end.bits, end.length);
  writer.flush();

  const std::uint32_t check = adler32(data, size);
  out.push_back(static_cast<std::uint8_t>(check >> 24));
  out.push_back(static_cast<std::uint8_t>(check >> 16));
  out.push_back(static_cast<std::uint8_t>(check >> 8));
  out.push_back(static_cast<std::uint8_t>(check));
}

}  // namespace tavrin
