/*
 * Maps slot numbers to the letters typed at the chat line's prompts and back, and reads the
 * answers to those prompts. Lowercase a..z give slots 1..26 and uppercase A..Z give slots 27..52;
 * any other byte is slot 0, and any slot outside 1..52 turns into '?'. Prompt questions come from
 * a fixed table indexed by mode, and the parsers skip every byte that does not fit.
 */
#include "client/hud/chat_letters.h"

#include <array>

namespace tavrin::core {

int letterToSlot(char ch) {
  // 'c' gives 3 and 'C' gives 29; this relies on letters having contiguous codes, as in ASCII.
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 1;
  if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 27;
  return 0;
}

char slotToLetter(int slot) {
  if (slot >= 1 && slot <= 26) return static_cast<char>('a' + slot - 1);
  if (slot >= 27 && slot <= 52) return static_cast<char>('A' + slot - 27);
  return '?';
}

std::string slotPromptPrefix(int slot) {
  if (slot < 1 || slot > 52) return {};
  return std::string("(") + slotToLetter(slot) + "): ";
}

std::string letterPromptQuestion(int mode) {
  static const std::array<const char*, 11> kQuestions = {
      "What do you wish to drop? (a-Z): ",
      "What do you wish to drop (ALL): a-Z ",
      "Change item order: (ex: a,z) ",
      "How much gold do you wish to drop: ",
      "what item? (a-Z): ",
      "What do you wish to throw? (a-Z): ",
      "Take off All Equipments? (A/Y): ",
      "Change spell order: (ex: a,z) ",
      "Which Spell (a-Z)? ",
      "Who do you want to invite to party: ",
      "Which expression? (a-p): ",
  };
  // Modes are 1-based, so mode 1 reads the first question.
  if (mode < 1 || mode > 11) return {};
  return kQuestions[static_cast<std::size_t>(mode - 1)];
}

bool isSingleKeyPrompt(int mode) {
  switch (mode) {
    case 1: case 2: case 5: case 6: case 7: case 9: case 11: return true;
    default: return false;
  }
}

std::uint32_t parseGoldAmount(const std::string& text) {
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // The value is capped after each digit, so the next step still fits in 64 bits; "1a2" reads as
    // 12.
    if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<std::pair<int, int>> parseSlotPair(const std::string& text) {
  int found[2] = {0, 0};
  int count = 0;
  for (char c : text) {
    const int slot = letterToSlot(c);
    if (slot == 0) continue;
    // The loop returns at the second letter, so count never passes 2; "a,z" gives (1, 26).
    found[count++] = slot;
    if (count == 2) return std::make_pair(found[0], found[1]);
  }
  return std::nullopt;
}

std::uint32_t expressionCode(int letterIndex) {
  // Offsets 0..11 give codes 11..22, offsets 12..15 give fixed codes, and any other offset gives
  // 0.
  if (letterIndex >= 0 && letterIndex <= 11) return static_cast<std::uint32_t>(11 + letterIndex);
  switch (letterIndex) {
    case 12: return 9;
    case 13: return 10;
    case 14: return 23;
    case 15: return 24;
    default: return 0;
  }
}

}  // namespace tavrin::core
