// Our zlib-format codec against the system zlib: inflate speed on the same
// streams (sprite-like pixels, text, random bytes), and our deflate's speed
// and size against zlib level 1. The *Ratio benchmarks print the ratios as
// counters: inflate_speed_vs_zlib above 1 means ours is faster.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/assets/zlib_codec.h"
#include "tests/support/codec/sample_data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The enum values double as benchmark arguments and as cache keys.
enum Dataset { kSprite, kText, kRandom, kMap };

// Any value that is not sprite, text or random, `kMap` included, is named "map-like".
const char* datasetName(int d) {
  switch (d) {
    case kSprite: return "sprite-like";
    case kText: return "text";
    case kRandom: return "random";
    default: return "map-like";
  }
}

// Each dataset is generated on its first request and then kept for the process. Sprite and text
// data are 4 MiB, random data 1 MiB and map data 3 MiB. The returned reference stays valid because
// `std::map` nodes do not move when other keys are inserted.
const Bytes& dataset(int d) {
  static std::map<int, Bytes> cache;
  auto it = cache.find(d);
  if (it != cache.end()) return it->second;
  Bytes data;
  switch (d) {
    case kSprite: data = tavrin::test::spriteLikeBytes(4 << 20); break;
    case kText: data = tavrin::test::textLikeBytes(4 << 20); break;
    case kRandom: data = tavrin::test::randomBytes(1 << 20); break;
    default: data = tavrin::test::repetitiveBytes(3 << 20, 6 * 1000); break;
  }
  return cache.emplace(d, std::move(data)).first->second;
}

Bytes zlibCompress(const Bytes& in, int level) {
  // `compressBound` sizes the buffer so that `compress2` has room for any input. `size` then comes
  // back as the real length, and the buffer is shrunk to it.
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), level) != Z_OK) {
    // Any status other than `Z_OK` throws, which stops the benchmark instead of timing a bad
    // stream.
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

// The stream both decoders read: zlib level 6, as a pack tool would write it.
const Bytes& zlibStream(int d) {
  // Each dataset is compressed once, at level 6, and kept. The first call happens before the timed
  // loop in each benchmark, so the compression is never timed.
  static std::map<int, Bytes> cache;
  auto it = cache.find(d);
  if (it != cache.end()) return it->second;
  return cache.emplace(d, zlibCompress(dataset(d), 6)).first->second;
}

void inflateOurs(const Bytes& stream, std::size_t size, Bytes& out) {
  // `size` is the known decoded length, and it is passed so that our decoder knows how much output
  // to expect.
  if (!tavrin::inflateZlib(stream.data(), stream.size(), out, size)) throw std::runtime_error("inflateZlib failed");
}

void inflateSystem(const Bytes& stream, std::size_t size, Bytes& out) {
  // `uncompress` writes into memory that already exists, so `out` is sized first. `outSize`
  // carries the capacity in and the written length out.
  out.resize(size);
  uLongf outSize = static_cast<uLongf>(size);
  if (uncompress(out.data(), &outSize, stream.data(), static_cast<uLong>(stream.size())) != Z_OK) {
    throw std::runtime_error("uncompress failed");
  }
}

void BM_InflateOurs(benchmark::State& state) {
  const int d = static_cast<int>(state.range(0));
  const Bytes& stream = zlibStream(d);
  Bytes out;
  for (auto _ : state) {
    // Replacing `out` with an empty vector releases its buffer, so every iteration pays for a
    // fresh output allocation, as a first decode would.
    out = Bytes();
    inflateOurs(stream, dataset(d).size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(datasetName(d));
  // Bytes processed are the decoded bytes, not the stream bytes, so the figure is decode speed.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dataset(d).size()));
}

void BM_InflateZlib(benchmark::State& state) {
  const int d = static_cast<int>(state.range(0));
  const Bytes& stream = zlibStream(d);
  Bytes out;
  for (auto _ : state) {
    out = Bytes();
    inflateSystem(stream, dataset(d).size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(datasetName(d));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dataset(d).size()));
}

// Both decoders on the same stream, alternating; prints zlib time / our time.
void BM_InflateRatio(benchmark::State& state) {
  const int d = static_cast<int>(state.range(0));
  const Bytes& stream = zlibStream(d);
  Bytes out;
  // The two decoders' times are summed separately with `steady_clock`, over the same iterations
  // and in a fixed order: ours first, then zlib.
  Clock::duration ours{}, system{};
  for (auto _ : state) {
    out = Bytes();
    auto t0 = Clock::now();
    inflateOurs(stream, dataset(d).size(), out);
    auto t1 = Clock::now();
    out = Bytes();
    inflateSystem(stream, dataset(d).size(), out);
    auto t2 = Clock::now();
    ours += t1 - t0;
    system += t2 - t1;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(datasetName(d));
  // The counter is zlib time divided by our time. For example, 30 ms of zlib time against 20 ms of
  // ours gives 1.5.
  state.counters["inflate_speed_vs_zlib"] =
      std::chrono::duration<double>(system).count() / std::chrono::duration<double>(ours).count();
}

void BM_DeflateOurs(benchmark::State& state) {
  const int d = static_cast<int>(state.range(0));
  const Bytes& data = dataset(d);
  Bytes out;
  for (auto _ : state) {
    // `out` is not cleared between iterations, so the size ratio below reads the last iteration's
    // output.
    tavrin::deflateZlib(data.data(), data.size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(datasetName(d));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  // The counter is compressed size over input size; for example, 1 MiB compressed to 262,144 bytes
  // gives 0.25.
  state.counters["size_ratio"] = static_cast<double>(out.size()) / static_cast<double>(data.size());
}

void BM_DeflateZlibLevel1(benchmark::State& state) {
  const int d = static_cast<int>(state.range(0));
  const Bytes& data = dataset(d);
  Bytes out;
  for (auto _ : state) {
    out = zlibCompress(data, 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(datasetName(d));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  state.counters["size_ratio"] = static_cast<double>(out.size()) / static_cast<double>(data.size());
}

// Our deflate against zlib level 1: speed (zlib time / our time) and size
// (our stream size / zlib's).
void BM_DeflateRatio(benchmark::State& state) {
  const int d = static_cast<int>(state.range(0));
  const Bytes& data = dataset(d);
  Bytes ours, system;
  Clock::duration oursTime{}, systemTime{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    tavrin::deflateZlib(data.data(), data.size(), ours);
    auto t1 = Clock::now();
    system = zlibCompress(data, 1);
    auto t2 = Clock::now();
    oursTime += t1 - t0;
    systemTime += t2 - t1;
  }
  state.SetLabel(datasetName(d));
  state.counters["deflate_speed_vs_zlib1"] =
      std::chrono::duration<double>(systemTime).count() / std::chrono::duration<double>(oursTime).count();
  // A value below 1 means our stream is smaller than zlib level 1's. Both sizes come from the last
  // iteration.
  state.counters["size_vs_zlib1"] = static_cast<double>(ours.size()) / static_cast<double>(system.size());
}

// Registers one run per dataset, with the dataset number as `range(0)`, and reports times in
// milliseconds.
void datasets(benchmark::internal::Benchmark* b) {
  for (int d : {kSprite, kText, kRandom, kMap}) b->Arg(d);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_InflateOurs)->Apply(datasets);
BENCHMARK(BM_InflateZlib)->Apply(datasets);
BENCHMARK(BM_InflateRatio)->Apply(datasets);
BENCHMARK(BM_DeflateOurs)->Apply(datasets);
BENCHMARK(BM_DeflateZlibLevel1)->Apply(datasets);
BENCHMARK(BM_DeflateRatio)->Apply(datasets);

}  // namespace
