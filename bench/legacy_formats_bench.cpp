// Legacy data readers: archive open and lookups, sprite frame decoding
// against a plain memcpy of the same output size, and palette cycle steps
// against a plain palette copy. The "ratio" counters compare each against
// its baseline measured in the same run (1.0 = as fast as the baseline).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/pal_file.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kArchiveEntries = 3000;
constexpr int kLookups = 10000;

std::string entryName(int i) { return "tile" + std::to_string(i) + ".epf"; }

// The scratch folder and the path are function-local statics, so the archive file is written once,
// on the first call, and then reused by every repetition and both load modes.
const std::string& archivePath() {
  static tavrin::test::legacy::ScratchFolder folder;
  static const std::string path = [] {
    std::vector<tavrin::test::DatFileEntry> entries;
    // Entry i holds 64 + i % 512 bytes of the value 7, so entry sizes run from 64 to 575 bytes.
    // Entry names come from entryName, so every name looked up later exists in the archive.
    for (int i = 0; i < kArchiveEntries; ++i) entries.push_back({entryName(i), std::vector<std::uint8_t>(64 + i % 512, 7)});
    const std::string p = folder.file("bench.dat");
    tavrin::test::writeDatArchiveFile(p, entries);
    return p;
  }();
  return path;
}

void BM_ArchiveOpenAnd10000Lookups(benchmark::State& state) {
  // Arg 0 selects MapOrRead and any other value selects ReadWhole. The label set at the end
  // reports which one ran.
  const auto mode = state.range(0) == 0 ? tavrin::DatLoadMode::MapOrRead : tavrin::DatLoadMode::ReadWhole;
  std::vector<std::string> names;
  // The names are built before timing, so string building is not measured. The index (i * 7919) %
  // 3000 scatters the lookups over the archive: i = 1 gives 1919 and i = 2 gives 838.
  for (int i = 0; i < kLookups; ++i) names.push_back(entryName((i * 7919) % kArchiveEntries));
  const std::string& path = archivePath();
  for (auto _ : state) {
    // The archive is opened inside the loop, so each iteration times one open plus 10000 lookups.
    // Summing the sizes and passing the total to DoNotOptimize keeps the lookups from being
    // optimised away.
    const tavrin::DatArchive archive(path, mode);
    std::uint64_t total = 0;
    for (const std::string& name : names) total += archive.entry(name).size;
    benchmark::DoNotOptimize(total);
  }
  // The item count is the number of lookups, but the time per item also includes each iteration's
  // open.
  state.SetItemsProcessed(state.iterations() * kLookups);
  state.SetLabel(mode == tavrin::DatLoadMode::MapOrRead ? "mapped" : "read whole");
}
BENCHMARK(BM_ArchiveOpenAnd10000Lookups)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One 256 x 256 frame: arg 0 without a stencil, arg 1 with a stencil that
// draws about two thirds of every row in runs of 20.
std::vector<std::uint8_t> benchSprite(bool stencilled) {
  constexpr int w = 256, h = 256;
  std::vector<std::uint8_t> indices(w * h);
  for (int i = 0; i < w * h; ++i) indices[i] = static_cast<std::uint8_t>(i * 31);
  std::vector<std::uint8_t> stencil;
  if (stencilled) {
    std::vector<bool> mask(w * h);
    // Columns whose index mod 30 is below 20 are drawn. A 256-column row holds 8 full periods (160
    // drawn columns) plus columns 240 to 255, all drawn, which gives 176 of 256 columns.
    for (int i = 0; i < w * h; ++i) mask[i] = (i % w) % 30 < 20;
    stencil = tavrin::test::encodeStencil(w, h, mask);
  }
  return tavrin::test::makeEpfSprite({tavrin::test::epfFrame(0, 0, w, h, indices, stencil)});
}

void BM_SpriteDecodeVsMemcpy(benchmark::State& state) {
  // Keep frame-sized blocks on the heap instead of fresh mappings each time,
  // so that page faults do not swamp both measurements.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const std::vector<std::uint8_t> bytes = benchSprite(state.range(0) != 0);
  const tavrin::EpfSprite sprite(bytes.data(), bytes.size());
  std::vector<tavrin::Rgb> colors(256);
  for (int i = 0; i < 256; ++i) colors[i] = {std::uint8_t(i), std::uint8_t(i / 2), std::uint8_t(255 - i)};

  // The output size comes from one decode before timing, so the memcpy baseline moves exactly as
  // many bytes as the decode produces.
  const std::size_t outBytes = sprite.decodeFrameWithColors(0, colors).size();
  const std::vector<std::uint8_t> source(outBytes, 0x5A);
  std::vector<std::uint8_t> copy(outBytes);
  Clock::duration decodeTime{}, copyTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::vector<std::uint8_t> rgba = sprite.decodeFrameWithColors(0, colors);
    benchmark::DoNotOptimize(rgba.data());
    const auto t1 = Clock::now();
    // The baseline allocates a fresh vector on every iteration, just as the decode returns a new
    // vector.
    std::vector<std::uint8_t> plain(outBytes);
    std::memcpy(plain.data(), source.data(), outBytes);
    benchmark::DoNotOptimize(plain.data());
    // ClobberMemory keeps the copied bytes from being dropped before t2 is read.
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    // Both durations are taken within the same iteration, so the two sides see the same machine
    // load.
    decodeTime += t1 - t0;
    copyTime += t2 - t1;
  }
  const double mb = static_cast<double>(outBytes) * static_cast<double>(state.iterations()) / 1e6;
  const double decodeSeconds = std::chrono::duration<double>(decodeTime).count();
  const double copySeconds = std::chrono::duration<double>(copyTime).count();
  state.counters["decode_MBps"] = mb / decodeSeconds;
  state.counters["memcpy_MBps"] = mb / copySeconds;
  // The ratio is copy time over decode time. For example, a 2 ms decode against a 0.5 ms copy
  // gives 0.25.
  state.counters["ratio"] = copySeconds / decodeSeconds;
  state.SetBytesProcessed(static_cast<std::int64_t>(outBytes) * state.iterations());
  state.SetLabel(state.range(0) != 0 ? "stencilled" : "unstencilled");
}
BENCHMARK(BM_SpriteDecodeVsMemcpy)->Arg(0)->Arg(1);

void BM_PaletteCycleStep(benchmark::State& state) {
  tavrin::test::PaletteSpec spec = tavrin::test::rampPalette(0x21);
  spec.cycles = {{16, 23}, {40, 32}, {64, 79}, {96, 98}, {200, 230}};
  const std::vector<std::uint8_t> bytes = tavrin::test::makePaletteFile(spec);
  const tavrin::PalFile pal(bytes.data(), bytes.size());
  const unsigned period = pal.cyclePeriod(0);

  Clock::duration cycleTime{}, copyTime{};
  unsigned step = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // The step argument runs 1, 2, …, period and then wraps back to 1. It is never 0.
    std::vector<tavrin::Rgb> cycled = pal.cycledPalette(0, 1 + step++ % period);
    benchmark::DoNotOptimize(cycled.data());
    const auto t1 = Clock::now();
    std::vector<tavrin::Rgb> plain = pal.palette(0);
    benchmark::DoNotOptimize(plain.data());
    const auto t2 = Clock::now();
    cycleTime += t1 - t0;
    copyTime += t2 - t1;
  }
  // The ratio is plain copy time over cycle time, in the same sense as the sprite ratio.
  state.counters["ratio"] = std::chrono::duration<double>(copyTime).count() /
                            std::chrono::duration<double>(cycleTime).count();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaletteCycleStep);

}  // namespace
