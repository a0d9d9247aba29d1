// Our zlib codec. The input is inflated as a zlib stream and checked against
// the system zlib, and it is deflated by our encoder and inflated back,
// which must give the input again.
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "client/assets/zlib_codec.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/codec/sample_data.h"

namespace tavrin::fuzz {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kCap = 1 << 20;

// The system zlib's reading of a whole stream that ends exactly at the end
// of the input; false otherwise (or when it inflates to more than `cap`).
bool systemInflate(const std::uint8_t* data, std::size_t size, Bytes& out, std::size_t cap) {
  out.clear();
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  int result = Z_OK;
  std::uint8_t chunk[16384];
  while (result == Z_OK && out.size() <= cap) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    result = ::inflate(&zs, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    if (result == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;  // the input ended early
  }
  const bool whole = result == Z_STREAM_END && zs.avail_in == 0 && out.size() <= cap;
  inflateEnd(&zs);
  return whole;
}

Bytes systemDeflate(const Bytes& in, int level, int strategy) {
  z_stream zs{};
  deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy);
  Bytes out(deflateBound(&zs, in.size()) + 16);
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  ::deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace

int fuzzInflate(const std::uint8_t* data, std::size_t size) {
  // The input as a zlib stream.
  Bytes out;
  const bool ours = inflateZlib(data, size, out, kCap);
  if (ours) {
    fuzzCheck(out.size() <= kCap, "inflate passed its cap");
    fuzzCheck(adler32(out.data(), out.size()) ==
                  (std::uint32_t{data[size - 4]} << 24 | std::uint32_t{data[size - 3]} << 16 |
                   std::uint32_t{data[size - 2]} << 8 | data[size - 1]),
              "inflate accepted a stream whose trailer is not the output's Adler-32");
    Bytes again;
    fuzzCheck(inflateZlib(data, size, again, out.size()) && again == out, "inflate failed at a cap of its own output");
    if (!out.empty()) fuzzCheck(!inflateZlib(data, size, again, out.size() - 1), "inflate passed a cap one short");
  }
  Bytes reference;
  if (systemInflate(data, size, reference, kCap)) {
    fuzzCheck(ours, "the system zlib decodes a stream that inflate refuses");
    fuzzCheck(out == reference, "inflate and the system zlib decode a stream differently");
  }

  // The input as data: our deflate, then our inflate and the system zlib.
  Bytes packed;
  deflateZlib(data, size, packed);
  Bytes back;
  fuzzCheck(inflateZlib(packed.data(), packed.size(), back, size), "our deflate's stream does not inflate");
  fuzzCheck(back.size() == size && (size == 0 || std::equal(back.begin(), back.end(), data)),
            "deflate then inflate does not give the input back");
  fuzzCheck(systemInflate(packed.data(), packed.size(), reference, size) && reference == back,
            "the system zlib reads our deflate's stream differently");
  return 0;
}

FuzzSeeds inflateSeeds() {
  const Bytes text = test::textLikeBytes(600);
  const Bytes sprite = test::spriteLikeBytes(700);
  const Bytes repetitive = test::repetitiveBytes(900, 37);
  const Bytes random = test::randomBytes(200);
  FuzzSeeds seeds;
  for (const Bytes* sample : {&text, &sprite, &repetitive, &random}) {
    Bytes ours;
    deflateZlib(sample->data(), sample->size(), ours);
    seeds.push_back(ours);
  }
  // Stored, dynamic-Huffman and run-length blocks from another encoder.
  seeds.push_back(systemDeflate(text, 0, Z_DEFAULT_STRATEGY));
  seeds.push_back(systemDeflate(text, 9, Z_DEFAULT_STRATEGY));
  seeds.push_back(systemDeflate(sprite, 6, Z_RLE));
  seeds.push_back(systemDeflate(repetitive, 1, Z_HUFFMAN_ONLY));
  seeds.push_back(systemDeflate(random, 6, Z_FIXED));
  seeds.push_back(systemDeflate({}, 6, Z_DEFAULT_STRATEGY));
  return seeds;
}

}  // namespace tavrin::fuzz
