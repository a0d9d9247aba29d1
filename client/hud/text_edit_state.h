// What the text fields share: the caret blink clock and the last press for
// double clicks.
#pragma once

#include <cstdint>
#include <functional>

namespace tavrin::core {

struct TextEditState {
  // Blink clock of the chat line and the multi-line fields (caret shown
  // while fmod(clock, 1) is below the field's threshold).
  double caretBlinkClock = 0.0;
  // The last left press in any multi-line field, for double clicks.
  std::uint32_t lastTextClickTicks = 0;
  int lastTextClickX = -10000;
  int lastTextClickY = -10000;
  // SDL ticks for double clicks; SDL_GetTicks unless replaced.
  std::function<std::uint32_t()> textClickTicks;
};

}  // namespace tavrin::core
