// SHA-256 throughput: ours (SHA instructions when the CPU has them, and the
// portable code) beside OpenSSL's in the same run. Bytes/s are reported per
// buffer size.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "updater/sha256.h"

namespace {

// Builds the same pseudo-random buffer on every call for a size, since `x` always starts from one
// seed and each byte takes the top eight bits of the 32-bit multiply-add state.
std::vector<std::uint8_t> input(std::size_t size) {
  std::vector<std::uint8_t> data(size);
  std::uint32_t x = 12345;
  for (auto& b : data) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return data;
}

// The buffer is built before the timed loop, and a fresh `Sha256` is made each iteration, so
// construction and `finish` are timed along with `update`.
void oursWith(benchmark::State& state, bool accelerated) {
  const auto data = input(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    tavrin::updater::Sha256 sha(accelerated);
    sha.update(data.data(), data.size());
    auto digest = sha.finish();
    benchmark::DoNotOptimize(digest);
  }
  // Throughput is iterations times buffer size; for example, 1000 iterations at 4096 report
  // 4,096,000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  // The label names the path that really ran: acceleration is used only when it is asked for and
  // the CPU reports it.
  state.SetLabel(accelerated && tavrin::updater::detail::sha256HasAcceleration() ? "SHA instructions" : "portable");
}

void BM_Sha256_Ours(benchmark::State& state) { oursWith(state, true); }
void BM_Sha256_OursPortable(benchmark::State& state) { oursWith(state, false); }

void BM_Sha256_OpenSSL(benchmark::State& state) {
  const auto data = input(static_cast<std::size_t>(state.range(0)));
  // One context is reused: it is re-initialised at the start of each iteration and freed once
  // after the loop.
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const EVP_MD* md = EVP_sha256();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  for (auto _ : state) {
    EVP_DigestInit_ex(ctx, md, nullptr);
    EVP_DigestUpdate(ctx, data.data(), data.size());
    EVP_DigestFinal_ex(ctx, digest, &length);
    benchmark::DoNotOptimize(digest);
  }
  EVP_MD_CTX_free(ctx);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_Sha256_Ours)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 24);
BENCHMARK(BM_Sha256_OpenSSL)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 24);
// The portable path is measured only at the two larger sizes.
BENCHMARK(BM_Sha256_OursPortable)->Arg(65536)->Arg(1 << 24);
