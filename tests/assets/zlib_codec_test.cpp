// Our zlib-format codec, cross-checked against the system zlib (test only).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "client/assets/zlib_codec.h"
#include "tests/support/codec/sample_data.h"

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Compresses `in` with the system zlib in a single deflate call. Failures are recorded with EXPECT
// rather than aborting, so a failed setup still returns whatever bytes were written. memLevel is
// fixed at 8, and `windowBits` lets callers ask for windows smaller than 32 KB.
Bytes zlibCompress(const Bytes& in, int level, int strategy = Z_DEFAULT_STRATEGY, int windowBits = 15) {
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, strategy), Z_OK);
  // deflateBound is an upper bound for one Z_FINISH call, and 16 spare bytes are added on top, so
  // the single deflate call below is expected to reach Z_STREAM_END without a second pass.
  Bytes out(deflateBound(&zs, in.size()) + 16);
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// True when the system zlib decodes `stream` to exactly `expected`.
bool zlibInflatesTo(const Bytes& stream, const Bytes& expected) {
  // The spare byte means any output longer than `expected` either overflows (uncompress does not
  // return Z_OK) or compares unequal after the resize, so a longer result can never pass. It also
  // keeps the buffer non-empty when `expected` is empty.
  Bytes out(expected.size() + 1);
  uLongf outSize = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &outSize, stream.data(), static_cast<uLong>(stream.size())) != Z_OK) return false;
  out.resize(outSize);
  return out == expected;
}

// Writes deflate bit streams by hand, wrapped in a zlib header and trailer.
class StreamBuilder {
 public:
  // `value`'s n low bits, least significant first (header fields, extra bits).
  StreamBuilder& bits(std::uint32_t value, int n) {
    // Deflate packs header fields and extra bits starting at the least significant bit. For
    // example, bits(3, 2) pushes 1 then 1.
    for (int i = 0; i < n; ++i) pushBit((value >> i) & 1);
    return *this;
  }
  // A Huffman code, most significant bit first.
  StreamBuilder& code(std::uint32_t value, int n) {
    // Huffman codes go into the stream starting at their most significant bit, the reverse of
    // bits().
    for (int i = n - 1; i >= 0; --i) pushBit((value >> i) & 1);
    return *this;
  }
  // The fixed literal/length code. Symbols 0..143 take 8 bits from 0x30, 144..255 take 9 bits from
  // 0x190, 256..279 take 7 bits from 0, and 280..287 take 8 bits from 0xC0. For example, 'a' (97)
  // becomes the 8-bit code 0x91. Symbols 286 and 287 get codes here even though a decoder must
  // reject them.
  StreamBuilder& fixedLiteralLength(unsigned symbol) {
    if (symbol < 144) return code(0x30 + symbol, 8);
    if (symbol < 256) return code(0x190 + symbol - 144, 9);
    if (symbol < 280) return code(symbol - 256, 7);
    return code(0xC0 + symbol - 280, 8);
  }
  // Fixed distance codes are 5 bits equal to the symbol, so symbols 30 and 31 can be written as
  // well.
  StreamBuilder& fixedDistance(unsigned symbol) { return code(symbol, 5); }
  // Pads with zero bits up to the next byte boundary, where a stored block's LEN field must start.
  StreamBuilder& alignByte() {
    while (bitCount_ % 8) pushBit(0);
    return *this;
  }
  StreamBuilder& rawByte(std::uint8_t b) {
    alignByte();
    return bits(b, 8);
  }
  // Header 78 01, the bits, then the Adler-32 of `output` (or `trailer`).
  Bytes finish(const Bytes& output) const { return finishWithTrailer(adler32(output.data(), output.size())); }
  // 0x78 0x01 is method 8 with a 32 KB window. 0x7801 = 31 * 991, so the header check bits hold.
  Bytes finishWithTrailer(std::uint32_t trailer) const {
    Bytes out;
    out.reserve(bytes_.size() + 6);
    out.push_back(0x78);
    out.push_back(0x01);
    for (std::uint8_t b : bytes_) out.push_back(b);
    // The Adler-32 trailer is written most significant byte first.
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(trailer >> s));
    return out;
  }

 private:
  // A new zero byte is opened whenever the bit count is a multiple of 8. Each bit goes in at
  // position bitCount_ % 8, so the first bit of every byte is its lowest.
  void pushBit(unsigned bit) {
    if (bitCount_ % 8 == 0) bytes_.push_back(0);
    bytes_.back() |= static_cast<std::uint8_t>(bit << (bitCount_ % 8));
    ++bitCount_;
  }
  Bytes bytes_;
  // Total bits pushed so far. Its remainder modulo 8 is the fill level of the last byte in bytes_.
  std::size_t bitCount_ = 0;
};

// One literal or match of a fixed-code block.
struct Token {
  int literal = -1;  // -1 for a match
  unsigned length = 0;
  unsigned distance = 0;
  // Defaulted equality lets EXPECT_EQ compare whole token vectors.
  bool operator==(const Token&) const = default;
};
// The cast through unsigned char keeps bytes 0x80..0xFF positive, so they are never mistaken for
// the -1 that marks a match.
Token lit(char c) { return Token{static_cast<unsigned char>(c), 0, 0}; }
Token match(unsigned length, unsigned distance) { return Token{-1, length, distance}; }

// Lets gtest print tokens readably when a vector comparison fails.
std::ostream& operator<<(std::ostream& os, const Token& t) {
  if (t.literal >= 0) return os << "lit(" << t.literal << ")";
  return os << "match(" << t.length << "," << t.distance << ")";
}

// Reads back the tokens of a stream made by deflateZlib (one fixed block).
std::vector<Token> fixedBlockTokens(const Bytes& stream) {
  // The deflate length table, indexed by length symbol minus 257, with the matching extra-bit
  // counts. For example, symbol 258 gives index 1, base 4 and no extra bits.
  static const unsigned kLenBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const unsigned kLenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  // The deflate distance table, indexed by the 5-bit distance symbol, with the matching extra-bit
  // counts. Symbol 1 is distance 2.
  static const unsigned kDistBase[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                       33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                       1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static const unsigned kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  // Starts at bit 16 to skip the two zlib header bytes. Nothing beyond the first block is read,
  // and the trailer is never checked here.
  std::size_t bit = 16;
  // Reads an n-bit field least significant bit first, the same way bits() writes it.
  auto get = [&](int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i, ++bit) v |= ((stream[bit / 8] >> (bit % 8)) & 1u) << i;
    return v;
  };
  // Reads an n-bit Huffman code most significant bit first, the same way code() writes it.
  auto getCode = [&](int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i, ++bit) v = (v << 1) | ((stream[bit / 8] >> (bit % 8)) & 1u);
    return v;
  };
  std::vector<Token> tokens;
  // BFINAL = 1 plus BTYPE = 01, read least significant bit first, gives 3. That is a single final
  // fixed block.
  EXPECT_EQ(get(3), 3u);  // final, fixed
  for (;;) {
    // Decodes by prefix length. Seven-bit values 0..0x17 are symbols 256..279. Otherwise one more
    // bit is read: 0x30..0xBF are literals 0..143 and 0xC0..0xC7 are symbols 280..287. Anything
    // else takes a ninth bit for literals 144..255. For 'a', the prefix 0x48 extends to 0x91,
    // which gives 0x91 - 0x30 = 97.
    unsigned c = getCode(7);
    unsigned sym;
    if (c <= 0x17) {
      sym = 256 + c;
    } else {
      c = (c << 1) | getCode(1);
      if (c >= 0x30 && c <= 0xBF) sym = c - 0x30;
      else if (c >= 0xC0 && c <= 0xC7) sym = 280 + c - 0xC0;
      else sym = 144 + ((c << 1) | getCode(1)) - 0x190;
    }
    // End of block. The stream is expected to hold just this one block.
    if (sym == 256) break;
    if (sym < 256) {
      tokens.push_back(Token{static_cast<int>(sym), 0, 0});
      continue;
    }
    // Length symbols start at 257. Symbol 258 gives li 1, and 4 + 0 extra bits gives length 4.
    const unsigned li = sym - 257;
    const unsigned length = kLenBase[li] + get(static_cast<int>(kLenExtra[li]));
    // The distance code follows its length at once. Here the symbol is read as a plain 5-bit code,
    // then its extra bits are added to the table base.
    const unsigned di = getCode(5);
    const unsigned distance = kDistBase[di] + get(static_cast<int>(kDistExtra[di]));
    tokens.push_back(match(length, distance));
  }
  return tokens;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---------------------------------------------------------------------------

TEST(Adler32, KnownValuesAndSystemZlib) {
  // With no input the sums keep their start values a = 1 and b = 0, so the result is 1.
  EXPECT_EQ(adler32(nullptr, 0), 1u);
  const Bytes wiki = bytesOf("Wikipedia");
  // The long-known Adler-32 value of the ASCII text "Wikipedia".
  EXPECT_EQ(adler32(wiki.data(), wiki.size()), 0x11E60398u);
  // All 0xFF is the worst case for the running sums between reductions.
  for (const Bytes& data : {Bytes(100000, 0xFF), test::randomBytes(5552 * 3 + 17), Bytes(5552, 0xFF),
                            Bytes(5553, 0xFF)}) {
    // The system zlib is seeded with adler32(0, nullptr, 0), which is the start value 1. The 5552
    // and 5553 byte inputs fall on either side of the block length the zlib implementation reduces
    // after.
    EXPECT_EQ(adler32(data.data(), data.size()),
              ::adler32(::adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
  }
  // Every length around the 32-byte blocks and at any alignment.
  const Bytes data = test::randomBytes(400, 3);
  // Start offsets 0..16 move the input across every alignment the summing loop could depend on.
  for (std::size_t offset = 0; offset < 17; ++offset) {
    // Steps by 1 + n / 40. That covers every length below 40, then grows sparser: 39, 40, 42, and
    // so on up to the buffer end.
    for (std::size_t n = 0; offset + n <= data.size(); n += 1 + n / 40) {
      ASSERT_EQ(adler32(data.data() + offset, n), ::adler32(1, data.data() + offset, static_cast<uInt>(n)))
          << "offset " << offset << ", size " << n;
    }
  }
}

TEST(DeflateZlib, EmptyInputIsEightBytes) {
  // The vector starts non-empty, to show that deflateZlib replaces its contents rather than
  // appending.
  Bytes out{1, 2, 3};
  deflateZlib(nullptr, 0, out);
  // 78 9C is a valid header (0x789C = 31 * 996). 03 00 is one final fixed block holding only the
  // 7-bit end code, and 00 00 00 01 is the Adler-32 of nothing.
  EXPECT_EQ(out, (Bytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
  // A cap of 0 still lets empty output succeed, and the stale byte 9 must be cleared.
  Bytes back{9};
  EXPECT_TRUE(inflateZlib(out.data(), out.size(), back, 0));
  EXPECT_TRUE(back.empty());
}

struct CodecSample {
  const char* name;
  Bytes data;
};

// Inputs chosen for edge cases: empty and tiny data, incompressible data, periods inside and
// beyond the 32 KB window, long zero runs, runs straddling the 258-byte match limit, and a repeat
// exactly one window back.
std::vector<CodecSample> codecSamples() {
  Bytes runs;
  // Forty runs of 250..289 equal bytes, so run lengths fall just below, at and above the 258-byte
  // maximum match.
  for (int i = 0; i < 40; ++i) runs.insert(runs.end(), static_cast<std::size_t>(250 + i), static_cast<std::uint8_t>(i));
  Bytes far = test::randomBytes(300, 7);
  // The second copy of `far` starts at offset 300 + (32768 - 300) = 32768, so it repeats the first
  // at distance exactly 32768. The third copy lies 1300 bytes after the second.
  Bytes farData = concat({far, Bytes(32768 - 300, 0x55), far, test::randomBytes(1000, 8), far});
  return {
      {"empty", {}},
      {"one byte", {0x42}},
      {"two bytes", {0x00, 0xFF}},
      {"random 70 KB", test::randomBytes(70 * 1024)},
      {"repetitive 100 KB, period 5000", test::repetitiveBytes(100 * 1024, 5000)},
      {"repetitive 200 KB, period 40000 (beyond the window)", test::repetitiveBytes(200 * 1024, 40000)},
      {"zeros 1 MB", Bytes(1 << 20, 0)},
      {"text 300 KB", test::textLikeBytes(300 * 1024)},
      {"sprite-like 500 KB", test::spriteLikeBytes(500 * 1024)},
      {"runs around 258", runs},
      {"copy at distance 32768", farData},
  };
}

TEST(ZlibCodec, OurStreamsInflateWithSystemZlibAndOurs) {
  for (const CodecSample& s : codecSamples()) {
    SCOPED_TRACE(s.name);
    Bytes stream;
    deflateZlib(s.data.data(), s.data.size(), stream);
    EXPECT_TRUE(zlibInflatesTo(stream, s.data));
    Bytes back;
    // The cap equals the exact size, which must be allowed.
    EXPECT_TRUE(inflateZlib(stream.data(), stream.size(), back, s.data.size()));
    EXPECT_EQ(back, s.data);
  }
}

TEST(ZlibCodec, SystemZlibStreamsInflateWithOurs) {
  for (const CodecSample& s : codecSamples()) {
    // Level 0 gives stored blocks, and levels 1, 6 and 9 give the system zlib's fast, default and
    // best compression.
    for (int level : {0, 1, 6, 9}) {
      SCOPED_TRACE(std::string(s.name) + ", level " + std::to_string(level));
      const Bytes stream = zlibCompress(s.data, level);
      Bytes back;
      EXPECT_TRUE(inflateZlib(stream.data(), stream.size(), back, s.data.size()));
      EXPECT_EQ(back, s.data);
    }
  }
}

TEST(ZlibCodec, SystemZlibStrategiesAndSmallWindows) {
  const Bytes data = concat({test::textLikeBytes(50000), test::spriteLikeBytes(80000), test::randomBytes(3000)});
  struct Variant {
    int strategy;
    int windowBits;
  };
  // Each strategy drives the system zlib toward a different block mix. Window bits 9 and 10 give
  // streams that only refer back within a smaller window and declare that in their header.
  for (const Variant v : {Variant{Z_FILTERED, 15}, Variant{Z_HUFFMAN_ONLY, 15}, Variant{Z_RLE, 15},
                          Variant{Z_FIXED, 15}, Variant{Z_DEFAULT_STRATEGY, 9}, Variant{Z_DEFAULT_STRATEGY, 10}}) {
    SCOPED_TRACE("strategy " + std::to_string(v.strategy) + ", window bits " + std::to_string(v.windowBits));
    const Bytes stream = zlibCompress(data, 6, v.strategy, v.windowBits);
    Bytes back;
    EXPECT_TRUE(inflateZlib(stream.data(), stream.size(), back, data.size()));
    EXPECT_EQ(back, data);
  }
}

TEST(ZlibCodec, FlushedSystemZlibStreamWithManyBlocks) {
  // Sync and full flushes add empty stored blocks and start new blocks.
  const Bytes data = test::textLikeBytes(60000);
  z_stream zs{};
  ASSERT_EQ(deflateInit(&zs, 6), Z_OK);
  // The output buffer is never refilled between calls, so it gets 4096 spare bytes beyond
  // deflateBound for the extra output the flushes add.
  Bytes out(deflateBound(&zs, data.size()) + 4096);
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  // Feeds 7000-byte chunks. 60000 bytes gives nine calls, and only the last uses Z_FINISH.
  for (std::size_t off = 0; off < data.size(); off += 7000) {
    const std::size_t n = std::min<std::size_t>(7000, data.size() - off);
    zs.next_in = const_cast<Bytef*>(data.data() + off);
    zs.avail_in = static_cast<uInt>(n);
    const bool last = off + n == data.size();
    // Chunks 0, 2, 4 and 6 end in a sync flush and chunks 1, 3, 5 and 7 in a full flush. The last
    // call must end the stream.
    ASSERT_EQ(deflate(&zs, last ? Z_FINISH : (off / 7000) % 2 ? Z_FULL_FLUSH : Z_SYNC_FLUSH),
              last ? Z_STREAM_END : Z_OK);
  }
  out.resize(zs.total_out);
  deflateEnd(&zs);
  Bytes back;
  ASSERT_TRUE(inflateZlib(out.data(), out.size(), back, data.size()));
  EXPECT_EQ(back, data);
}

// Covers stored, fixed and dynamic blocks. The exact size succeeds, while one byte less or a cap
// of 0 must fail. `out` is reused across calls.
TEST(InflateZlib, OutputCapIsExact) {
  const Bytes data = concat({test::textLikeBytes(20000), Bytes(3000, 'x'), test::randomBytes(500)});
  struct Case {
    const char* name;
    Bytes stream;
  };
  Bytes ours;
  deflateZlib(data.data(), data.size(), ours);
  for (const Case& c : {Case{"stored", zlibCompress(data, 0)}, Case{"fixed (ours)", ours},
                        Case{"dynamic", zlibCompress(data, 9)}}) {
    SCOPED_TRACE(c.name);
    Bytes out;
    EXPECT_TRUE(inflateZlib(c.stream.data(), c.stream.size(), out, data.size()));
    EXPECT_EQ(out, data);
    EXPECT_FALSE(inflateZlib(c.stream.data(), c.stream.size(), out, data.size() - 1));
    EXPECT_FALSE(inflateZlib(c.stream.data(), c.stream.size(), out, 0));
  }
}

TEST(InflateZlib, CapStopsLiteralAndMatchAtTheLastByte) {
  // "ab" then a match of 4: six bytes. The cap fails the stream in the
  // literal (cap 1) and in the match (cap 2..5).
  const Bytes expected = bytesOf("ababab");
  StreamBuilder b;
  // BFINAL = 1, BTYPE = 01 (fixed), then the two literals.
  b.bits(1, 1).bits(1, 2).fixedLiteralLength('a').fixedLiteralLength('b');
  b.fixedLiteralLength(258).fixedDistance(1).fixedLiteralLength(256);  // length 4, distance 2
  const Bytes stream = b.finish(expected);
  Bytes out;
  // Caps 0..5 all fail. Cap 0 and cap 1 stop the literals, and caps 2..5 stop inside the match.
  for (std::size_t cap = 0; cap < expected.size(); ++cap) {
    EXPECT_FALSE(inflateZlib(stream.data(), stream.size(), out, cap)) << "cap " << cap;
  }
  EXPECT_TRUE(inflateZlib(stream.data(), stream.size(), out, expected.size()));
  EXPECT_EQ(out, expected);
}

// The decoder takes the last four bytes as the trailer wherever the deflate data actually ends.
TEST(InflateZlib, TrailerIsAlwaysTheLastFourBytes) {
  const Bytes data = test::textLikeBytes(5000);
  Bytes stream;
  deflateZlib(data.data(), data.size(), stream);
  Bytes out;

  Bytes extraAfter = stream;
  // Five zero bytes after the real trailer become the trailer read, and it does not match the
  // data.
  extraAfter.insert(extraAfter.end(), {0, 0, 0, 0, 0});
  EXPECT_FALSE(inflateZlib(extraAfter.data(), extraAfter.size(), out, data.size()));

  Bytes extraBetween = stream;
  // Junk bytes placed just before the trailer lie after the final block, so they are never decoded
  // and the stream still succeeds.
  extraBetween.insert(extraBetween.end() - 4, {0xDE, 0xAD, 0xBE, 0xEF, 0x01});
  EXPECT_TRUE(inflateZlib(extraBetween.data(), extraBetween.size(), out, data.size()));
  EXPECT_EQ(out, data);

  Bytes badSum = stream;
  // Flips one bit of the stored checksum. The failure must leave `out` empty even though it
  // started with three bytes.
  badSum.back() ^= 1;
  out = {1, 2, 3};
  EXPECT_FALSE(inflateZlib(badSum.data(), badSum.size(), out, data.size()));
  EXPECT_TRUE(out.empty());
}

TEST(InflateZlib, HeaderChecks) {
  Bytes good;
  deflateZlib(reinterpret_cast<const std::uint8_t*>("hello"), 5, good);
  Bytes out;
  ASSERT_TRUE(inflateZlib(good.data(), good.size(), out, 5));

  struct Case {
    const char* name;
    std::uint8_t cmf, flg;
  };
  // 0x789D breaks the check bits. 0x77 and 0x7F carry compression methods 7 and 15 instead of 8.
  for (const Case& c : {Case{"preset dictionary", 0x78, 0xBB},  // 0x78BB divisible by 31, FDICT set
                        Case{"check bits wrong", 0x78, 0x9D}, Case{"method 7", 0x77, 0x01},
                        Case{"method 15", 0x7F, 0x00}}) {
    SCOPED_TRACE(c.name);
    Bytes bad = good;
    bad[0] = c.cmf;
    bad[1] = c.flg;
    EXPECT_FALSE(inflateZlib(bad.data(), bad.size(), out, 100));
  }
  // The window size field is not checked.
  Bytes smallWindow = good;
  // CMF 0x08 is method 8 with the smallest window size field, and FLG 0x1D keeps the check bits
  // valid.
  smallWindow[0] = 0x08;
  smallWindow[1] = 0x1D;  // 0x081D = 31 * 67
  EXPECT_TRUE(inflateZlib(smallWindow.data(), smallWindow.size(), out, 5));

  // A null pointer fails even with a non-zero size.
  EXPECT_FALSE(inflateZlib(nullptr, 8, out, 100));
  // Five bytes are fewer than a header plus a trailer.
  EXPECT_FALSE(inflateZlib(good.data(), 5, out, 100));
  // A valid header and the empty-input checksum, but no deflate block between them, must still
  // fail.
  const Bytes six{0x78, 0x9C, 0, 0, 0, 1};
  EXPECT_FALSE(inflateZlib(six.data(), six.size(), out, 100));
}

TEST(InflateZlib, StoredBlocks) {
  const Bytes payload = bytesOf("stored!");
  // Builds one final stored block. After the 3 header bits the stream is padded to a byte, then
  // come LEN and NLEN as 16-bit fields, least significant byte first, then the raw body.
  auto storedStream = [&](std::uint16_t len, std::uint16_t nlen, const Bytes& body) {
    StreamBuilder b;
    b.bits(1, 1).bits(0, 2).alignByte().bits(len, 16).bits(nlen, 16);
    for (std::uint8_t c : body) b.bits(c, 8);
    return b.finish(body);
  };
  Bytes out;
  // NLEN must be the ones' complement of LEN.
  const Bytes good = storedStream(7, static_cast<std::uint16_t>(~7), payload);
  EXPECT_TRUE(inflateZlib(good.data(), good.size(), out, 7));
  EXPECT_EQ(out, payload);

  const Bytes badNlen = storedStream(7, static_cast<std::uint16_t>(~6), payload);
  EXPECT_FALSE(inflateZlib(badNlen.data(), badNlen.size(), out, 7));

  // LEN reaching past the deflate data into the trailer.
  const Bytes tooLong = storedStream(12, static_cast<std::uint16_t>(~12), payload);
  // The cap of 100 is large enough that only the LEN overrun can fail this stream.
  EXPECT_FALSE(inflateZlib(tooLong.data(), tooLong.size(), out, 100));

  // An empty stored block followed by a fixed block, after a fixed block
  // that leaves the stored header in the middle of a byte.
  StreamBuilder mixed;
  // A non-final fixed block takes 3 + 8 + 7 = 18 bits, so the next block header starts partway
  // into the third byte.
  mixed.bits(0, 1).bits(1, 2).fixedLiteralLength('A').fixedLiteralLength(256);
  // A non-final stored block with LEN 2, holding 'B' and 'C', aligned after its 3 header bits.
  mixed.bits(0, 1).bits(0, 2).alignByte().bits(2, 16).bits(static_cast<std::uint16_t>(~2), 16).bits('B', 8).bits('C', 8);
  // A final fixed block adds 'D', giving "ABCD" in total.
  mixed.bits(1, 1).bits(1, 2).fixedLiteralLength('D').fixedLiteralLength(256);
  const Bytes abcd = bytesOf("ABCD");
  const Bytes mixedStream = mixed.finish(abcd);
  EXPECT_TRUE(inflateZlib(mixedStream.data(), mixedStream.size(), out, 4));
  EXPECT_EQ(out, abcd);
}

// Each case is a fixed or typed block with one fault. All the cases share the "ab" trailer.
TEST(InflateZlib, FixedBlockFaults) {
  Bytes out;
  struct Case {
    const char* name;
    StreamBuilder stream;
  };
  std::vector<Case> cases;
  {
    StreamBuilder b;
    // Block type 3 is reserved.
    b.bits(1, 1).bits(3, 2);
    cases.push_back({"block type 3", b});
  }
  {
    StreamBuilder b;
    // Symbols 286 and 287 have fixed codes but no length meaning.
    b.bits(1, 1).bits(1, 2).fixedLiteralLength(286);
    cases.push_back({"length symbol 286", b});
  }
  {
    StreamBuilder b;
    b.bits(1, 1).bits(1, 2).fixedLiteralLength(287);
    cases.push_back({"length symbol 287", b});
  }
  {
    StreamBuilder b;
    // A length-3 match follows 'a' with distance symbol 30. Symbols 30 and 31 have no distance
    // meaning.
    b.bits(1, 1).bits(1, 2).fixedLiteralLength('a').fixedLiteralLength(257).fixedDistance(30);
    cases.push_back({"distance symbol 30", b});
  }
  {
    StreamBuilder b;
    b.bits(1, 1).bits(1, 2).fixedLiteralLength('a').fixedLiteralLength(257).fixedDistance(31);
    cases.push_back({"distance symbol 31", b});
  }
  {
    StreamBuilder b;
    // Distance symbol 1 means distance 2, but only one byte has been output.
    b.bits(1, 1).bits(1, 2).fixedLiteralLength('a').fixedLiteralLength(257).fixedDistance(1);
    cases.push_back({"distance 2 with 1 byte of output", b});
  }
  {
    StreamBuilder b;
    // The data simply ends without an end-of-block code.
    b.bits(1, 1).bits(1, 2).fixedLiteralLength('a').fixedLiteralLength('b');
    cases.push_back({"no end of block", b});
  }
  {
    StreamBuilder b;
    // BFINAL = 0, so the decoder expects another block that never comes.
    b.bits(0, 1).bits(1, 2).fixedLiteralLength('a').fixedLiteralLength(256);
    cases.push_back({"no final block", b});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The trailer is the Adler-32 of "ab", the output of the two-literal cases, so the block fault
    // itself has to be what fails each stream.
    const Bytes stream = c.stream.finish(bytesOf("ab"));
    EXPECT_FALSE(inflateZlib(stream.data(), stream.size(), out, 1000));
  }
}

// A dynamic block header: HLIT, HDIST, HCLEN and the code-length code
// lengths (in the format's order) of a code-length code where every symbol
// the test uses has 5 bits (codes = symbol, canonical over 0..18 at 5 bits).
StreamBuilder dynamicHeader(unsigned hlit, unsigned hdist) {
  // BTYPE = 2 is a dynamic block. HLIT and HDIST count literal/length codes above 257 and distance
  // codes above 1, and HCLEN 15 means 19 code-length lengths follow.
  StreamBuilder b;
  b.bits(1, 1).bits(2, 2).bits(hlit, 5).bits(hdist, 5).bits(15, 4);  // 19 code-length lengths
  // All 19 lengths are 5 bits. That is an incomplete code (19 of 32 codes), and the canonical
  // assignment makes each symbol's code equal to the symbol.
  for (int i = 0; i < 19; ++i) b.bits(5, 3);
  return b;
}
// With all 19 code-length symbols at 5 bits the code of symbol s is s.
void codeLength(StreamBuilder& b, unsigned symbol) { b.code(symbol, 5); }

TEST(InflateZlib, DynamicBlockHeaderFaults) {
  Bytes out;
  auto fails = [&](const StreamBuilder& b) {
    // The trailer is the Adler-32 of empty data, so each case must fail on its header fault alone.
    const Bytes stream = b.finish({});
    return !inflateZlib(stream.data(), stream.size(), out, 100);
  };
  {
    // 257 + 30 = 287 literal/length codes is above the format's limit of 286.
    StreamBuilder b = dynamicHeader(30, 0);  // 287 literal/length codes
    EXPECT_TRUE(fails(b)) << "HLIT 30";
  }
  {
    // 1 + 30 = 31 distance codes is above the limit of 30.
    StreamBuilder b = dynamicHeader(0, 30);  // 31 distance codes
    EXPECT_TRUE(fails(b)) << "HDIST 30";
  }
  {
    StreamBuilder b = dynamicHeader(0, 0);
    // Symbol 16 repeats the previous length, but nothing precedes it.
    codeLength(b, 16);
    b.bits(0, 2);
    EXPECT_TRUE(fails(b)) << "repeat with no previous length";
  }
  {
    StreamBuilder b = dynamicHeader(0, 0);  // 257 + 1 lengths
    // Symbol 18 repeats a zero length 11 + 127 = 138 times. Two of them give 276, past the 257 + 1
    // = 258 lengths declared.
    codeLength(b, 18);
    b.bits(127, 7);  // 138 zeros
    codeLength(b, 18);
    b.bits(127, 7);  // 276 > 258
    EXPECT_TRUE(fails(b)) << "repeat past the end";
  }
  {
    StreamBuilder b = dynamicHeader(0, 0);
    codeLength(b, 1);  // 'literal 0' length 1
    codeLength(b, 18);
    b.bits(127, 7);
    codeLength(b, 18);
    b.bits(107, 7);  // 1 + 138 + 118 = 257: symbol 256 has length 0
    codeLength(b, 1);
    EXPECT_TRUE(fails(b)) << "end of block without a code";
  }
  {
    // Three codes of length 1 use 3/2 of the code space.
    StreamBuilder b = dynamicHeader(0, 0);
    codeLength(b, 1);
    codeLength(b, 1);
    codeLength(b, 1);  // three codes of length 1
    codeLength(b, 18);
    b.bits(127, 7);
    codeLength(b, 18);
    // 3 + 138 + 115 = 256 lengths cover symbols 0..255, and symbol 256 then gets a fourth length-1
    // code.
    b.bits(104, 7);  // up to symbol 255
    codeLength(b, 1);  // 256
    codeLength(b, 1);  // the distance
    EXPECT_TRUE(fails(b)) << "over-subscribed literal/length code";
  }
  {
    // Code-length code over-subscribed: three symbols of length 1.
    StreamBuilder b;
    // HCLEN 0 sends only 4 lengths, in the format's order 16, 17, 18, 0.
    b.bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(0, 4);  // 4 lengths: 16, 17, 18, 0
    b.bits(1, 3).bits(1, 3).bits(1, 3).bits(0, 3);
    EXPECT_TRUE(fails(b)) << "over-subscribed code-length code";
  }
}

TEST(InflateZlib, IncompleteDynamicCodesAreAccepted) {
  // Literal/length code: 'A' (65) length 1, 256 length 2 (one 2-bit code
  // unused); distance code: one code of length 1 (incomplete).
  StreamBuilder b = dynamicHeader(0, 0);
  // Symbol 18 with 54 extra gives 11 + 54 = 65 zeros for symbols 0..64.
  codeLength(b, 18);
  b.bits(65 - 11, 7);  // 65 zeros
  codeLength(b, 1);    // 'A'
  codeLength(b, 18);
  // 138 zeros for symbols 66..203, then 52 zeros for 204..255. That gives 65 + 1 + 138 + 52 = 256
  // lengths before symbol 256.
  b.bits(138 - 11, 7);
  codeLength(b, 18);
  b.bits(190 - 138 - 11, 7);  // up to 255
  codeLength(b, 2);           // 256
  codeLength(b, 1);           // distance 0
  // Canonical codes: 'A' = 0, 256 = 10. Data: A A A end.
  b.code(0, 1).code(0, 1).code(0, 1).code(2, 2);
  const Bytes expected = bytesOf("AAA");
  const Bytes stream = b.finish(expected);
  Bytes out;
  ASSERT_TRUE(inflateZlib(stream.data(), stream.size(), out, 3));
  EXPECT_EQ(out, expected);

  // The unused code 11 decodes as nothing and fails the stream.
  StreamBuilder bad = b;
  // The same header, then 'A' followed by code 11, which no symbol was given. The trailer matches
  // the 'A' already decoded.
  const Bytes badStream = [&] {
    StreamBuilder c = dynamicHeader(0, 0);
    codeLength(c, 18);
    c.bits(65 - 11, 7);
    codeLength(c, 1);
    codeLength(c, 18);
    c.bits(138 - 11, 7);
    codeLength(c, 18);
    c.bits(190 - 138 - 11, 7);
    codeLength(c, 2);
    codeLength(c, 1);
    c.code(0, 1).code(3, 2);
    return c.finish(bytesOf("A"));
  }();
  EXPECT_FALSE(inflateZlib(badStream.data(), badStream.size(), out, 10));
}

TEST(InflateZlib, TruncatedAndDamagedStreamsFailSafely) {
  const Bytes data = concat({test::textLikeBytes(3000), test::spriteLikeBytes(4000)});
  std::vector<Bytes> streams = {zlibCompress(data, 0), zlibCompress(data, 1), zlibCompress(data, 9)};
  streams.emplace_back();
  deflateZlib(data.data(), data.size(), streams.back());
  Bytes out;
  for (const Bytes& stream : streams) {
    // Every cut: the last four bytes left are taken as the trailer.
    for (std::size_t cut = 0; cut < stream.size(); cut += 1 + cut / 64) {
      const Bytes prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
      // An empty prefix is passed as nullptr with size 0.
      EXPECT_FALSE(inflateZlib(prefix.empty() ? nullptr : prefix.data(), prefix.size(), out, data.size()))
          << "cut " << cut;
    }
    // Bit flips: any result, but no crash, no read out of bounds, no output
    // above the cap, and success only with the right checksum.
    std::mt19937 rng(5);
    for (int i = 0; i < 300; ++i) {
      Bytes damaged = stream;
      // The index runs from 2 to size - 5. That skips the two header bytes and the four trailer
      // bytes, so only deflate data is damaged.
      damaged[2 + rng() % (damaged.size() - 6)] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
      if (inflateZlib(damaged.data(), damaged.size(), out, data.size())) {
        EXPECT_LE(out.size(), data.size());
        // Reads the trailer most significant byte first. Any success has to mean the output's
        // checksum matches it.
        const std::uint32_t trailer = (std::uint32_t{damaged[damaged.size() - 4]} << 24) |
                                      (std::uint32_t{damaged[damaged.size() - 3]} << 16) |
                                      (std::uint32_t{damaged[damaged.size() - 2]} << 8) | damaged.back();
        EXPECT_EQ(adler32(out.data(), out.size()), trailer);
      }
    }
  }
}

TEST(InflateZlib, EndExactlyAtTheLastBitOfTheData) {
  // Streams whose final code ends in the last byte before the trailer, with
  // every literal length (7, 8 and 9 bits) near the end: the decoder must not
  // mistake the trailer or padding for data, nor give up early.
  for (int n = 0; n < 40; ++n) {
    Bytes data;
    // The values i * 37 + 200, taken modulo 256, mix literals below and above 144, giving both
    // 8-bit and 9-bit codes before the 7-bit end code.
    for (int i = 0; i < n; ++i) data.push_back(static_cast<std::uint8_t>(i * 37 + 200));
    Bytes stream;
    deflateZlib(data.data(), data.size(), stream);
    Bytes out;
    ASSERT_TRUE(inflateZlib(stream.data(), stream.size(), out, data.size())) << n;
    EXPECT_EQ(out, data);
    // Dropping the last data byte (keeping the trailer) must fail.
    Bytes shortStream = stream;
    // end() - 5 is the last deflate byte, just before the four trailer bytes.
    shortStream.erase(shortStream.end() - 5);
    EXPECT_FALSE(inflateZlib(shortStream.data(), shortStream.size(), out, data.size())) << n;
  }
}

TEST(DeflateZlib, GreedyNearestMatches) {
  auto tokensOf = [](const std::string& s) {
    Bytes stream;
    deflateZlib(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), stream);
    return fixedBlockTokens(stream);
  };
  // The match starts 3 back and copies 6 bytes, so it overlaps its own output.
  EXPECT_EQ(tokensOf("abcabcabc"), (std::vector<Token>{lit('a'), lit('b'), lit('c'), match(6, 3)}));
  // Equal lengths: the nearest candidate wins.
  EXPECT_EQ(tokensOf("abcXabcYabc"), (std::vector<Token>{lit('a'), lit('b'), lit('c'), lit('X'), match(3, 4),
                                                         lit('Y'), match(3, 4)}));
  // No lazy matching: "abcd" is taken at once although the next position
  // starts the longer "bcdef".
  EXPECT_EQ(tokensOf("abcdbcdefabcdef"), (std::vector<Token>{lit('a'), lit('b'), lit('c'), lit('d'), match(3, 3),
                                                             lit('e'), lit('f'), match(4, 9), lit('e'), lit('f')}));
  // Runs: 258 at most per match, the rest in a last match.
  std::vector<Token> run = {lit('a'), match(258, 1), match(258, 1), match(258, 1), match(225, 1)};
  // One literal, then 999 = 3 * 258 + 225.
  EXPECT_EQ(tokensOf(std::string(1000, 'a')), run);
  // The last two bytes cannot start a match.
  EXPECT_EQ(tokensOf("ababab"), (std::vector<Token>{lit('a'), lit('b'), match(4, 2)}));
  // At position 2 only two bytes remain, fewer than the 3-byte minimum match.
  EXPECT_EQ(tokensOf("abab"), (std::vector<Token>{lit('a'), lit('b'), lit('a'), lit('b')}));
}

TEST(DeflateZlib, MatchesReachExactly32768Back) {
  std::mt19937 rng(9);
  Bytes marker(200);
  // Marker bytes all have the high bit set and filler bytes never do, so a marker can only be
  // matched by the other marker.
  for (auto& b : marker) b = static_cast<std::uint8_t>(0x80 | (rng() & 0x7F));  // high bytes only
  auto filler = [&](std::size_t n) {
    Bytes f(n);
    for (auto& b : f) b = static_cast<std::uint8_t>(rng() & 0x7F);  // low bytes only
    return f;
  };
  // The second marker starts exactly `gap` bytes after the first: reachable at 32768, one byte out
  // of reach at 32769.
  for (std::size_t gap : {std::size_t{32768}, std::size_t{32769}}) {
    SCOPED_TRACE(gap);
    const Bytes data = concat({marker, filler(gap - marker.size()), marker});
    Bytes stream;
    deflateZlib(data.data(), data.size(), stream);
    const std::vector<Token> tokens = fixedBlockTokens(stream);
    // Counts output bytes so that the token starting at offset `gap`, the second marker, can be
    // found.
    std::size_t pos = 0;
    bool copiedMarker = false;
    for (const Token& t : tokens) {
      if (t.literal < 0) {
        EXPECT_LE(t.distance, 32768u);
        // Only a single match covering the whole marker from exactly `gap` back counts as copying
        // it.
        if (pos == gap) copiedMarker = t.distance == gap && t.length == marker.size();
        pos += t.length;
      } else {
        ++pos;
      }
    }
    // At 32769 the marker cannot be copied in one match, so it must be coded some other way.
    EXPECT_EQ(copiedMarker, gap == 32768);
    // Either way, the system zlib must decode the stream back to the input.
    EXPECT_TRUE(zlibInflatesTo(stream, data));
  }
}

}  // namespace
}  // namespace tavrin
