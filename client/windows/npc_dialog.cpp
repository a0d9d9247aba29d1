/*
 * Turns a received dialog prompt into the NPC dialog's state and lays out the dialog's buttons.
 * Each kind maps through npcDialogPlateIndex to one row of the layout table, so the art plate and
 * the layout agree, and unknown kinds fall to the say row. openNpcDialog fills the state from a
 * record, and resetNpcDialog closes it at a session reset. The menu's OK button reflects the
 * selection at the moment layOutNpcDialogButtons runs.
 */
#include "client/windows/npc_dialog.h"

#include <algorithm>

#include "client/net/window_records.h"
#include "client/windows/npc_window_art.h"
#include "client/windows/text_boxes.h"

namespace tavrin::core {
namespace {

// Say, menu, text input, amount.
constexpr NpcDialogLayout kLayouts[4] = {
    {"DLGMSG1B.epf", "DLGMSG1.pal", 472, 283, 1, 1, 32, 440, 36, 246, 0, 0, 0, 0, 0, 0, 0, 0, 220, 1, 53, 41, 60,
     101, 0, 0},
    {"DLGMSG3B.epf", "DLGMSG3.pal", 473, 345, 1, 1, 32, 441, 36, 140, 49, 147, 354, 126, 0, 0, 0, 0, 285, 1, 53,
     41, 60, 101, 0, 0},
    {"DLGMSG5.epf", "DLGMSG5.pal", 383, 258, 6, 5, 32, 352, 36, 142, 0, 0, 0, 0, 48, 162, 288, 18, 196, 0, 53, 41,
     60, 101, 0, 0},
    {"DLGMERC2.epf", "pal01.pal", 334, 203, 5, 4, 0, 318, 14, 118, 0, 0, 0, 0, 37, 122, 259, 24, 161, 1, 30, 11, 56,
     95, 23, 16},
};

}  // namespace

int npcDialogPlateIndex(int kind) {
  switch (kind) {
    case kDialogMenu: return 1;
    case kDialogTextInput: return 2;
    case kDialogAmount: return 3;
    default: return 0;
  }
}

const NpcDialogLayout& npcDialogLayout(int kind) { return kLayouts[npcDialogPlateIndex(kind)]; }

// Example: a server maximum of 30 gives 30, 100 gives 79, and 0 gives 79.
std::size_t npcAnswerLimit(std::uint8_t maxAnswerLength) {
  if (maxAnswerLength == 0) return kDialogAnswerLimit;
  return std::min<std::size_t>(maxAnswerLength, kDialogAnswerLimit);
}

void openNpcDialog(NpcDialogState& d, const net::DialogPrompt& record) {
  d.kind = static_cast<std::uint8_t>(record.kind);
  d.dialogId = record.dialogId;
  portraitFromRecord(record.portrait, d.portraitKind, d.portraitSprite);
  d.portraitColour = record.portraitColour;
  d.previousEnabled = record.hasPrevious;
  d.nextEnabled = record.hasNext;
  d.text = record.text;
  d.options = record.options;
  d.prompt = record.replyTag;
  d.defaultAnswer = record.defaultText;
  d.maxAnswerLength = record.maxLength;
  d.open = true;
  d.focus.currentId = kNoFocusId;
  d.firstOption = 0;
  d.placement.positioned = false;
  endDrags(d);
  d.selectedOption = d.options.empty() ? -1 : 0;
  // The default answer is cut to the limit at whole characters, and the caret is placed after it
  // with no selection, so typing appends.
  d.answer = cutToWholeCharacters(d.defaultAnswer, npcAnswerLimit(d.maxAnswerLength));
  d.answerCaret = TextCaret{d.answer.size(), kNoAnchor};
  d.answerScrollX = 0;
  d.hoveredButton = -1;
}

// The text, options and seenCounter are left as they are; only the entry line, selection, hover
// and drags are cleared.
void resetNpcDialog(NpcDialogState& d) {
  d.open = false;
  d.answer.clear();
  d.answerCaret = TextCaret{};
  d.answerScrollX = 0;
  d.selectedOption = -1;
  d.firstOption = 0;
  endDrags(d);
  d.hoveredButton = -1;
}

int layOutNpcDialogButtons(NpcDialogState& d, const SDL_Rect& window, const NpcDialogLayout& layout) {
  // Art kinds: 0 ok, 1 cancel, 2 previous, 3 next, 4 close.
  if (d.kind == kDialogSay || (d.kind != kDialogMenu && d.kind != kDialogAmount && d.kind != kDialogTextInput)) {
    d.buttons[0] = {{}, kDialogButtonPrevious, d.previousEnabled, 2};
    d.buttons[1] = {{}, kDialogButtonNext, d.nextEnabled, 3};
    d.buttons[2] = {{}, kDialogButtonClose, true, 4};
    d.buttonCount = 3;
  } else {
    // A menu with no option selected gets a disabled OK button.
    d.buttons[0] = {{}, kDialogButtonNext, !(d.kind == kDialogMenu && d.selectedOption == -1), 0};
    d.buttons[1] = {{}, kDialogButtonClose, true, d.kind == kDialogAmount ? 4 : 1};
    d.buttonCount = 2;
  }
  // Example: a window 472 wide with three buttons gives (472 - 255 + 22) / 2 = 119, so the
  // 63-pixel buttons stand at x + 119, 204 and 289.
  const int span = d.buttonCount == 3 ? 255 : 170;
  for (int j = 0; j < d.buttonCount; ++j) {
    d.buttons[static_cast<std::size_t>(j)].rect =
        SDL_Rect{window.x + (window.w - span + 22) / 2 + 85 * j, window.y + layout.sy(layout.buttonsY), 63, 24};
  }
  return d.buttonCount;
}

void stepNpcDialogOption(NpcDialogState& d, int step) {
  stepSelectionInView(d.selectedOption, d.firstOption, step, static_cast<int>(d.options.size()), d.visibleOptions);
}

}  // namespace tavrin::core
