// Slot letters and the letter prompts of the chat line: a..z name slots
// 1..26 and A..Z slots 27..52.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tavrin::core {

int letterToSlot(char ch);
// '?' outside 1..52.
char slotToLetter(int slot);
// "(" + letter + "): " for slots 1..52, else empty.
std::string slotPromptPrefix(int slot);

// The question of letter prompt `mode` (1..11); empty for other modes.
std::string letterPromptQuestion(int mode);
// Prompts answered by one key keep the arrows walking and show no caret.
bool isSingleKeyPrompt(int mode);

// The digits of a typed amount as a decimal number (other bytes skipped),
// held at 4294967295.
std::uint32_t parseGoldAmount(const std::string& text);
// The first two slot letters of a typed answer ("a,z"); other bytes skipped.
std::optional<std::pair<int, int>> parseSlotPair(const std::string& text);
// The expression code of letter scancode offset 0..15 (a..p).
std::uint32_t expressionCode(int letterIndex);

}  // namespace tavrin::core
