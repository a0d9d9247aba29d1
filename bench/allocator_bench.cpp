// The replaced operator new and delete (with the large-block tracker)
// beside the plain allocator (what the standard library's operators do: a
// call that takes the block from malloc, and one that gives it to free), on
// the same sequence of block sizes: a ring of
// live blocks in which each step frees the oldest and allocates a new one.
// Blocks are released the way compiled code releases them, through the
// sized operator delete. The argument N makes one block in N a large one
// (4 KiB to 64 KiB, recorded by the tracker); the rest are small (16 bytes
// to 3 KiB). Run with repetitions on a busy machine: the printed line
// compares the medians of the two at each share of large blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRing = 4096;

std::size_t sizeOf(std::uint32_t i, std::uint32_t largeEvery) {
  static constexpr std::array<std::size_t, 16> kSmall = {16,  24,  32,  48,  64,  80,   96,   128,
                                                         160, 256, 384, 512, 768, 1024, 2048, 3000};
  static constexpr std::array<std::size_t, 4> kLarge = {4096, 8192, 16384, 65536};
  const std::uint32_t h = i * 2654435761u;
  if ((h >> 7) % largeEvery == 0) return kLarge[(h >> 20) & 3];
  return kSmall[(h >> 11) & 15];
}

[[gnu::noinline]] void* plainNew(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

[[gnu::noinline]] void plainDelete(void* p, std::size_t) noexcept { std::free(p); }

struct Block {
  void* pointer = nullptr;
  std::size_t size = 0;
};

void BM_PlainHeap(benchmark::State& state) {
  const auto largeEvery = static_cast<std::uint32_t>(state.range(0));
  std::array<Block, kRing> ring{};
  std::uint32_t step = 0;
  for (auto _ : state) {
    Block& b = ring[step % kRing];
    if (b.pointer) plainDelete(b.pointer, b.size);
    b.size = sizeOf(step++, largeEvery);
    b.pointer = plainNew(b.size);
    benchmark::DoNotOptimize(b.pointer);
  }
  for (Block& b : ring) {
    if (b.pointer) plainDelete(b.pointer, b.size);
  }
}
BENCHMARK(BM_PlainHeap)->Arg(8)->Arg(32)->Arg(128);

void BM_TrackedNew(benchmark::State& state) {
  const auto largeEvery = static_cast<std::uint32_t>(state.range(0));
  std::array<Block, kRing> ring{};
  std::uint32_t step = 0;
  for (auto _ : state) {
    Block& b = ring[step % kRing];
    if (b.pointer) ::operator delete(b.pointer, b.size);
    b.size = sizeOf(step++, largeEvery);
    b.pointer = ::operator new(b.size);
    benchmark::DoNotOptimize(b.pointer);
  }
  for (Block& b : ring) {
    if (b.pointer) ::operator delete(b.pointer, b.size);
  }
}
BENCHMARK(BM_TrackedNew)->Arg(8)->Arg(32)->Arg(128);

}  // namespace

// Keeps every repetition's CPU time per iteration, by benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) cpu[run.benchmark_name()].push_back(run.GetAdjustedCPUTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double median(const std::string& name) {
    std::vector<double>& v = cpu[name];
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> cpu;
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* arg : {"8", "32", "128"}) {
    const double plain = reporter.median(std::string("BM_PlainHeap/") + arg);
    const double tracked = reporter.median(std::string("BM_TrackedNew/") + arg);
    if (plain > 0 && tracked > 0) {
      std::printf("one large block in %s: plain allocator %.2f ns, replaced new/delete %.2f ns, ratio %.3f\n", arg,
                  plain, tracked, tracked / plain);
    }
  }
  benchmark::Shutdown();
  return 0;
}
