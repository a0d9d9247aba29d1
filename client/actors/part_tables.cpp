/*
 * Scans the two text tables byte by byte. Digit runs become numbers, runs of exactly three '0'/'1'
 * characters become bit masks, and any other byte only moves the scan on.
 */
#include "client/actors/part_tables.h"

#include <climits>

namespace tavrin {
namespace {

bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }
bool isBit(std::uint8_t b) { return b == '0' || b == '1'; }

}  // namespace

std::vector<int> parseHairColorTable(const std::uint8_t* data, std::size_t size) {
  std::vector<int> out;
  if (data == nullptr) return out;
  std::size_t i = 0;
  while (i < size) {
    if (!isDigit(data[i])) {
      ++i;
      continue;
    }
    // A '-' counts only directly before the run, so "5-3" gives 5 and -3.
    const bool negative = i > 0 && data[i - 1] == '-';
    int value = 0;
    for (; i < size && isDigit(data[i]); ++i) {
      const int digit = data[i] - '0';
      // The test comes before the multiply: once value exceeds (INT_MAX - digit) / 10, another
      // digit would overflow, so the value stays INT_MAX for the rest of the run.
      value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
    }
    out.push_back(negative ? -value : value);
  }
  return out;
}

std::vector<std::uint8_t> parseAccessoryTable(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out;
  if (data == nullptr) return out;
  std::size_t i = 0;
  while (i < size) {
    if (!isBit(data[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < size && isBit(data[i])) ++i;
    // i already sits past the run, so a run of the wrong length is dropped without being
    // rescanned.
    if (i - start != 3) continue;
    std::uint8_t mask = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      // "101" gives mask 5, bits 0 and 2.
      if (data[start + k] == '1') mask = static_cast<std::uint8_t>(mask | (1u << k));
    }
    out.push_back(mask);
  }
  return out;
}

}  // namespace tavrin
