// SHA-256 block function on the x86 SHA extensions, chosen at run time.
#include "updater/sha256.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace tavrin::updater::detail {

#if defined(__x86_64__) || defined(__i386__)

// Reads SSSE3 and SSE4.1 from CPUID leaf 1 and the SHA extensions from leaf 7, subleaf 0. All
// three are needed, because the block function below uses instructions from each.
bool sha256HasAcceleration() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool ssse3 = (ecx & (1u << 9)) != 0;
  const bool sse41 = (ecx & (1u << 19)) != 0;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  const bool sha = (ebx & (1u << 29)) != 0;
  return ssse3 && sse41 && sha;
}

// Four rounds: message words m (already scheduled) plus their constants.
#define TAVRIN_SHA_ROUNDS(m, k1, k0)                                     \
  do {                                                                   \
    msg = _mm_add_epi32((m), _mm_set_epi64x((k1), (k0)));                \
    state1 = _mm_sha256rnds2_epu32(state1, state0, msg);                 \
    msg = _mm_shuffle_epi32(msg, 0x0E);                                  \
    state0 = _mm_sha256rnds2_epu32(state0, state1, msg);                 \
  } while (0)

// Next four schedule words into `next` from the current and previous ones.
#define TAVRIN_SHA_SCHEDULE2(next, cur, prev)                            \
  do {                                                                   \
    tmp = _mm_alignr_epi8((cur), (prev), 4);                             \
    (next) = _mm_add_epi32((next), tmp);                                 \
    (next) = _mm_sha256msg2_epu32((next), (cur));                        \
  } while (0)

// Rounds of a group g >= 4 whose schedule words are in `cur`; `next` and
// `prev` are the neighbours in the ring of four words. `s2` and `s1` say
// whether the group runs the second and first schedule steps.
#define TAVRIN_SHA_GROUP(cur, next, prev, k1, k0, s2, s1)                \
  do {                                                                   \
    msg = _mm_add_epi32((cur), _mm_set_epi64x((k1), (k0)));              \
    state1 = _mm_sha256rnds2_epu32(state1, state0, msg);                 \
    if (s2) TAVRIN_SHA_SCHEDULE2(next, cur, prev);                       \
    msg = _mm_shuffle_epi32(msg, 0x0E);                                  \
    state0 = _mm_sha256rnds2_epu32(state0, state1, msg);                 \
    if (s1) (prev) = _mm_sha256msg1_epu32((prev), (cur));                \
  } while (0)

// The target attribute lets the compiler emit these instructions for this function alone. The rest
// of the program still runs on CPUs without them, as long as callers check sha256HasAcceleration
// first.
__attribute__((target("sha,sse4.1,ssse3")))
void sha256BlocksAccelerated(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);

  // The instructions keep the state as ABEF and CDGH.
  __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  // Reorders the loaded ABCD and EFGH words into the ABEF and CDGH halves that the SHA
  // instructions work on; the shuffles after the loop undo this before the store.
  tmp = _mm_shuffle_epi32(tmp, 0xB1);
  state1 = _mm_shuffle_epi32(state1, 0x1B);
  __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
  state1 = _mm_blend_epi16(state1, tmp, 0xF0);

  __m128i msg, m0, m1, m2, m3;
  while (blocks--) {
    // The state before the block is kept for the final addition, which the round instructions do
    // not perform.
    const __m128i saveAbef = state0;
    const __m128i saveCdgh = state1;

    // Each m register holds four message words, loaded from one 16-byte quarter of the block.
    m0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 0)), byteSwap);
    // Each pair of 64-bit constants packs four entries of kRoundConstants, low word first; this
    // first group carries entries 0..3. Each call runs four rounds, two per sha256rnds2, and the
    // shuffle moves the upper two words of msg down for the second pair.
    TAVRIN_SHA_ROUNDS(m0, 0xE9B5DBA5B5C0FBCFLL, 0x71374491428A2F98LL);

    m1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16)), byteSwap);
    TAVRIN_SHA_ROUNDS(m1, 0xAB1C5ED5923F82A4LL, 0x59F111F13956C25BLL);
    // sha256msg1 starts the schedule of later words from two earlier quarters, and sha256msg2
    // inside the groups finishes it.
    m0 = _mm_sha256msg1_epu32(m0, m1);

    m2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 32)), byteSwap);
    TAVRIN_SHA_ROUNDS(m2, 0x550C7DC3243185BELL, 0x12835B01D807AA98LL);
    m1 = _mm_sha256msg1_epu32(m1, m2);

    m3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 48)), byteSwap);
    // The four m registers are reused in rotation. Thirteen groups follow the three above, and the
    // 16 groups of four rounds make the 64 rounds.
    TAVRIN_SHA_GROUP(m3, m0, m2, 0xC19BF1749BDC06A7LL, 0x80DEB1FE72BE5D74LL, 1, 1);

    TAVRIN_SHA_GROUP(m0, m1, m3, 0x240CA1CC0FC19DC6LL, 0xEFBE4786E49B69C1LL, 1, 1);
    TAVRIN_SHA_GROUP(m1, m2, m0, 0x76F988DA5CB0A9DCLL, 0x4A7484AA2DE92C6FLL, 1, 1);
    TAVRIN_SHA_GROUP(m2, m3, m1, 0xBF597FC7B00327C8LL, 0xA831C66D983E5152LL, 1, 1);
    TAVRIN_SHA_GROUP(m3, m0, m2, 0x1429296706CA6351LL, 0xD5A79147C6E00BF3LL, 1, 1);
    TAVRIN_SHA_GROUP(m0, m1, m3, 0x53380D134D2C6DFCLL, 0x2E1B213827B70A85LL, 1, 1);
    TAVRIN_SHA_GROUP(m1, m2, m0, 0x92722C8581C2C92ELL, 0x766A0ABB650A7354LL, 1, 1);
    TAVRIN_SHA_GROUP(m2, m3, m1, 0xC76C51A3C24B8B70LL, 0xA81A664BA2BFE8A1LL, 1, 1);
    TAVRIN_SHA_GROUP(m3, m0, m2, 0x106AA070F40E3585LL, 0xD6990624D192E819LL, 1, 1);
    TAVRIN_SHA_GROUP(m0, m1, m3, 0x34B0BCB52748774CLL, 0x1E376C0819A4C116LL, 1, 1);
    // The last groups skip schedule steps whose results no later round uses: msg1 is skipped from
    // here on, and msg2 in the final group.
    TAVRIN_SHA_GROUP(m1, m2, m0, 0x682E6FF35B9CCA4FLL, 0x4ED8AA4A391C0CB3LL, 1, 0);
    TAVRIN_SHA_GROUP(m2, m3, m1, 0x8CC7020884C87814LL, 0x78A5636F748F82EELL, 1, 0);
    TAVRIN_SHA_GROUP(m3, m0, m2, 0xC67178F2BEF9A3F7LL, 0xA4506CEB90BEFFFALL, 0, 0);

    // Adds the saved state to the block's output.
    state0 = _mm_add_epi32(state0, saveAbef);
    state1 = _mm_add_epi32(state1, saveCdgh);
    data += 64;
  }

  // Turns ABEF and CDGH back into ABCD and EFGH order before storing into state.
  tmp = _mm_shuffle_epi32(state0, 0x1B);
  state1 = _mm_shuffle_epi32(state1, 0xB1);
  state0 = _mm_blend_epi16(tmp, state1, 0xF0);
  state1 = _mm_alignr_epi8(state1, tmp, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), state0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), state1);
}

#undef TAVRIN_SHA_ROUNDS
#undef TAVRIN_SHA_SCHEDULE2
#undef TAVRIN_SHA_GROUP

#else

// Other architectures have no accelerated path, so the accelerated entry falls back to the
// portable function and stays callable.
bool sha256HasAcceleration() { return false; }

void sha256BlocksAccelerated(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
  sha256BlocksPortable(state, data, blocks);
}

#endif

}  // namespace tavrin::updater::detail
