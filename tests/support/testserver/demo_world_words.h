// Word helpers the demo world file's statement readers share.
#pragma once

#include <charconv>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::test {

// `s` as a whole decimal number within [low, high]; false for anything else.
inline bool demoNumber(const std::string &s, long long low, long long high, long long &out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= low && out <= high;
}

// The key=value pairs of a line after its first word, appended to `out`;
// false (with `error`) for a word without '='.
inline bool demoKeyValues(const std::vector<std::string> &words, std::vector<std::pair<std::string, std::string>> &out,
                          std::string &error) {
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto eq = words[i].find('=');
    if (eq == std::string::npos) {
      error = "expected key=value, got '" + words[i] + "'";
      return false;
    }
    out.emplace_back(words[i].substr(0, eq), words[i].substr(eq + 1));
  }
  return true;
}

}  // namespace tavrin::test
