// Caret and selection anchor of a one-line text field (byte offsets).
#pragma once

#include <cstdint>

namespace tavrin {

inline constexpr std::uint64_t kNoAnchor = static_cast<std::uint64_t>(-1);

struct TextCaret {
  std::uint64_t caret = 0;
  std::uint64_t anchor = kNoAnchor;  // kNoAnchor: no selection
};

}  // namespace tavrin
