// The chat line of the game screen: opening it, its keys on the six chat
// channels, typed text, the prefix before the text and the caret by mouse.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "client/hud/chat_letters.h"
#include "client/hud/chat_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/targeting_state.h"
#include "client/hud/text_edit.h"
#include "client/hud/text_edit_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// A line holds at most 100 bytes and the history 20 entries. The input box spans x 132..1047 and y
// 682..706, with both ends counted as inside.
constexpr std::size_t kChatLineBytes = 100;
constexpr std::size_t kChatHistorySize = 20;
constexpr int kInputLeft = 132;
constexpr int kInputRight = 1047;
constexpr int kInputTop = 682;
constexpr int kInputBottom = 706;

bool held(Uint16 mod, Uint16 mask) { return (mod & mask) != 0; }

// The selection of the line, or nothing.
bool lineSelection(const std::string& text, std::uint64_t caret, std::uint64_t anchor) {
  // A selection exists only when the anchor is set, differs from the caret and lies within the
  // text. An anchor equal to the caret counts as no selection.
  return anchor != kNoAnchor && anchor != caret && anchor <= text.size();
}

}  // namespace

// Resets the text, caret, whisper and history recall state for the channel. With open false,
// textEntryActive is left as it was.
void Application::startChatInput(int channel, bool open) {
  chat->chatChannel = channel;
  chat->whisperName.clear();
  chat->whisperNameSet = false;
  chat->channelMenuOpen = false;
  chat->textEntryText.clear();
  chat->editCaret = 0;
  chat->editAnchor = kNoAnchor;
  chat->chatSavedText.clear();
  chat->chatHistoryRecall = -1;
  textEdit->caretBlinkClock = 0.0;
  if (open) {
    chat->textEntryActive = true;
    chat->spaceHeld = false;
  }
  // On the whisper channel, the newest partner is filled in and fully selected, so typing replaces
  // the name and Return accepts it.
  if (channel == 2 && !chat->whisperPartners.empty()) {
    chat->whisperPartnerRecall = 0;
    chat->textEntryText = chat->whisperPartners.front();
    chat->editAnchor = 0;
    chat->editCaret = chat->textEntryText.size();
  } else {
    chat->whisperPartnerRecall = -1;
  }
}

// Goes back to channel 0 with no prompt kind. handleChatKey then treats the line as closed.
void Application::closeChatLine() {
  chat->textEntryActive = false;
  chat->textEntryPromptKind = 0;
  chat->textEntryText.clear();
  chat->editCaret = 0;
  chat->editAnchor = kNoAnchor;
  chat->chatHistoryRecall = -1;
  chat->chatSavedText.clear();
  chat->whisperName.clear();
  chat->whisperNameSet = false;
  chat->chatChannel = 0;
}

// Without a selection, this and chatSelectionEnd both return the caret, so the range is empty.
std::uint64_t Application::chatSelectionStart() const {
  if (!lineSelection(chat->textEntryText, chat->editCaret, chat->editAnchor)) return chat->editCaret;
  return std::min(chat->editCaret, chat->editAnchor);
}

std::uint64_t Application::chatSelectionEnd() const {
  if (!lineSelection(chat->textEntryText, chat->editCaret, chat->editAnchor)) return chat->editCaret;
  return std::max(chat->editCaret, chat->editAnchor);
}

bool Application::deleteChatSelection() {
  if (!lineSelection(chat->textEntryText, chat->editCaret, chat->editAnchor)) return false;
  const std::uint64_t lo = std::min(chat->editCaret, chat->editAnchor);
  // hi is held to the text size in case the caret lies past the end.
  const std::uint64_t hi = std::min<std::uint64_t>(std::max(chat->editCaret, chat->editAnchor), chat->textEntryText.size());
  chat->textEntryText.erase(lo, hi - lo);
  chat->editCaret = lo;
  chat->editAnchor = kNoAnchor;
  textEdit->caretBlinkClock = 0.0;
  return true;
}

// Extending starts a selection at the old caret when there is none; an existing anchor is kept.
// The new position is held to the text size.
void Application::setChatCaret(std::uint64_t pos, bool extend) {
  textEdit->caretBlinkClock = 0.0;
  if (!extend) {
    chat->editAnchor = kNoAnchor;
  } else if (chat->editAnchor == kNoAnchor) {
    chat->editAnchor = chat->editCaret;
  }
  chat->editCaret = std::min<std::uint64_t>(pos, chat->textEntryText.size());
}

void Application::scrollChatLog(int delta) {
  // Scrolling is limited to 0..(rows - visible rows). For example, 50 rows with 12 visible allow
  // 0..38, and fewer rows than visible allow only 0.
  const int maxScroll = std::max(0, chat->chatLogLineCount - chat->chatLogVisibleLines);
  chat->chatLogScroll = std::clamp(chat->chatLogScroll + delta, 0, maxScroll);
  chat->chatLogDirty = true;
}

void Application::insertChatText(const std::string& typed) {
  std::string bytes;
  for (char ch : typed) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes below 32 and DEL are dropped. Bytes of 128 and above, which form multi-byte
    // characters, are kept.
    if (c >= 32 && c != 127) bytes += ch;
  }
  if (bytes.empty()) return;
  // Typed text replaces the selection, which is deleted even when the line turns out to be full.
  deleteChatSelection();
  if (chat->editCaret > chat->textEntryText.size()) chat->editCaret = chat->textEntryText.size();
  // A line already at 100 bytes takes nothing more.
  if (chat->textEntryText.size() >= kChatLineBytes) return;
  const std::size_t room = kChatLineBytes - chat->textEntryText.size();
  if (bytes.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && isContinuationByte(static_cast<unsigned char>(bytes[cut]))) --cut;
    bytes.resize(cut);
  }
  if (bytes.empty()) return;
  chat->textEntryText.insert(static_cast<std::size_t>(chat->editCaret), bytes);
  chat->editCaret += bytes.size();
  chat->editAnchor = kNoAnchor;
  textEdit->caretBlinkClock = 0.0;
}

std::string Application::chatPromptText() const {
  // A pending spell of type 1 or 2 takes over the prompt. Its own prompt is used with trailing
  // blanks trimmed, and otherwise a default is chosen by type and name.
  if (targeting->pendingSpellId != 0 && (targeting->pendingSpellType == 1 || targeting->pendingSpellType == 2)) {
    std::string prompt = targeting->pendingSpellPrompt;
    while (!prompt.empty() && (prompt.back() == ' ' || prompt.back() == '\t')) prompt.pop_back();
    if (!prompt.empty()) return prompt + " ";
    if (targeting->pendingSpellType == 2) return "Which target? ";
    if (!targeting->pendingSpellName.empty()) return targeting->pendingSpellName + ": ";
    return "Cast: ";
  }
  switch (chat->chatChannel) {
    case 1: return "! ";
    // The whisper prompt shows the name only after Return has set it.
    case 2: return chat->whisperNameSet ? "To: " + chat->whisperName + " : " : "To: ";
    case 3: return "Group !!: ";
    case 4: return "Clan !: ";
    case 5: return "Nation @!: ";
    default: break;
  }
  // Letter prompt kinds 1 to 11 show their question; every other case falls back to "> ".
  if (chat->textEntryPromptKind >= 1 && chat->textEntryPromptKind <= 11) return letterPromptQuestion(chat->textEntryPromptKind);
  return "> ";
}

// Measures the prompt plus the text at each caret position and picks the position whose drawn x
// lies nearest the click. The prompt is included because it is drawn before the text. On a tie,
// the earlier position wins.
std::uint64_t Application::chatCaretFromX(int x) const {
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  // Without a font handle, the caret goes to the end of the text.
  if (!font || !font->get()) return chat->textEntryText.size();
  if (x <= kInputLeft) return 0;
  const std::string prefix = chatPromptText();
  const std::string measured = prefix + chat->textEntryText;
  // Texture widths are in scaled pixels, and a uiScale below 2 counts as 1.
  const int scale = uiScale < 2 ? 1 : uiScale;
  std::uint64_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  std::size_t pos = 0;
  while (true) {
    const int bx = kInputLeft + textPrefixWidth(font, measured, prefix.size() + pos) / scale;
    const int distance = std::abs(bx - x);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = pos;
    }
    if (pos >= chat->textEntryText.size()) break;
    // Steps with nextCharPos, the same step the Right arrow uses, so click positions match the
    // arrow positions.
    pos = nextCharPos(chat->textEntryText, pos);
  }
  return best;
}

bool Application::handleChatInputClick(const SDL_Event& event) {
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  // Presses outside the input box are left for other handlers.
  if (x < kInputLeft || x > kInputRight || y < kInputTop || y > kInputBottom) return false;
  if (!chat->textEntryActive && chat->textEntryPromptKind == 0) {
    // While targeting, a press here is no chat (the targeting click had it).
    if (targeting->targetingOn) return false;
    // A press on the closed line with no prompt opens it on channel 0.
    startChatInput(0, true);
    return true;
  }
  // A single-key prompt takes no caret clicks, and the press is left unhandled.
  if (!chat->textEntryActive || isSingleKeyPrompt(chat->textEntryPromptKind)) return false;
  const std::uint64_t pos = std::min<std::uint64_t>(chatCaretFromX(x), chat->textEntryText.size());
  // Shift held while clicking extends the selection from the current caret.
  setChatCaret(pos, held(static_cast<Uint16>(SDL_GetModState()), KMOD_SHIFT));
  return true;
}

// The line asks a spell's text: Return casts the spell with the text (also
// an empty one), Escape drops the spell; nothing else but Backspace acts.
bool Application::handleSpellTextKey(const SDL_Event& event) {
  switch (event.key.keysym.scancode) {
    case SDL_SCANCODE_ESCAPE:
      clearPendingSpell();
      return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: {
      // The text and spell id are copied before clearPendingSpell, so the cast uses the values
      // that were pending.
      const std::string text = chat->textEntryText;
      const int spell = targeting->pendingSpellId;
      clearPendingSpell();
      // Without a connected session, the spell is cleared and nothing is cast.
      if (session && session->connected) session->castSpellWithText(spell, text);
      return true;
    }
    case SDL_SCANCODE_BACKSPACE:
      if (!chat->textEntryText.empty()) {
        // Backspace here removes the last character and puts the caret at the end, whatever the
        // caret or selection.
        chat->textEntryText.erase(prevCharPos(chat->textEntryText, chat->textEntryText.size()));
        chat->editCaret = chat->textEntryText.size();
      }
      return true;
    default:
      // Every other key counts as handled while the spell text is asked.
      return true;
  }
}

bool Application::handleChatKey(const SDL_Event& event) {
  // Cleared on every key event and set below only by the keys that open the line.
  chat->suppressNextText = false;
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode sc = event.key.keysym.scancode;
  const SDL_Keycode sym = event.key.keysym.sym;
  const Uint16 mod = event.key.keysym.mod;
  const bool shift = held(mod, KMOD_SHIFT);
  const bool ctrl = held(mod, KMOD_CTRL);
  const bool otherModifier = held(mod, KMOD_CTRL | KMOD_ALT | KMOD_GUI);

  // Shift+Up scrolls the log back one row and Shift+Down forward one, whether or not the line is
  // open.
  if (shift && (sc == SDL_SCANCODE_UP || sc == SDL_SCANCODE_DOWN)) {
    scrollChatLog(sc == SDL_SCANCODE_UP ? 1 : -1);
    return true;
  }

  // With the line closed: Shift+1 opens channel 1, Shift+' opens the whisper channel, '/' opens
  // channel 0 with "/" already filled in, and Return opens channel 0. Every other key is left
  // unhandled.
  if (!chat->textEntryActive && chat->textEntryPromptKind == 0) {
    if (shift && sc == SDL_SCANCODE_1) {
      startChatInput(1, true);
      chat->suppressNextText = true;
      return true;
    }
    if (shift && sc == SDL_SCANCODE_APOSTROPHE) {
      startChatInput(2, true);
      chat->suppressNextText = true;
      return true;
    }
    // Slash matches by its unshifted scancode or by its keycode, so layouts with slash elsewhere
    // still work. Ctrl, Alt and GUI combinations never open the line.
    if (!otherModifier && ((sc == SDL_SCANCODE_SLASH && !shift) || sym == SDLK_SLASH)) {
      startChatInput(0, true);
      chat->textEntryText = "/";
      chat->editCaret = 1;
      chat->suppressNextText = true;
      return true;
    }
    if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) {
      startChatInput(0, true);
      return true;
    }
    return false;
  }

  // A letter prompt is handled first, then spell text, and only then normal editing.
  if (chat->textEntryPromptKind != 0) return handleLetterPromptKey(event);
  if (targeting->pendingSpellId != 0 && targeting->pendingSpellType == 1) return handleSpellTextKey(event);

  switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: {
      // On the whisper channel, the first Return takes the text as the name and leaves the line
      // open. An empty text changes nothing.
      if (chat->chatChannel == 2 && !chat->whisperNameSet) {
        if (!chat->textEntryText.empty()) {
          chat->whisperName = chat->textEntryText;
          chat->whisperNameSet = true;
          chat->textEntryText.clear();
          chat->editCaret = 0;
          chat->editAnchor = kNoAnchor;
        }
        return true;
      }
      if (!chat->textEntryText.empty() && session) {
        const std::string text = chat->textEntryText;
        // Channel 1 sends with true, channel 2 whispers to the chosen name, and channels 3, 4 and
        // 5 whisper to "!!", "!" and "@!", matching their prompts. Every other channel sends plain
        // chat.
        switch (chat->chatChannel) {
          case 1: session->sendChat(text, true); break;
          case 2:
            session->whisper(chat->whisperName, text);
            pushWhisperPartner(chat->whisperName);
            break;
          case 3: session->whisper("!!", text); break;
          case 4: session->whisper("!", text); break;
          case 5: session->whisper("@!", text); break;
          default: session->sendChat(text, false); break;
        }
        // A line equal to the newest history entry is not added again. The newest entry is kept in
        // front, with 20 entries at most.
        if (chat->chatHistory.empty() || chat->chatHistory.front() != text) chat->chatHistory.push_front(text);
        while (chat->chatHistory.size() > kChatHistorySize) chat->chatHistory.pop_back();
        // Sending jumps the log back to the newest rows.
        chat->chatLogScroll = 0;
        chat->chatLogDirty = true;
      }
      // Return closes the line even when nothing was sent because the text was empty or there was
      // no session.
      closeChatLine();
      return true;
    }
    case SDL_SCANCODE_ESCAPE:
      // An open item popup takes the Escape; the line stays open.
      if (itemInfo->shown) {
        itemInfo->shown = false;
        return true;
      }
      closeChatLine();
      return true;
    default:
      break;
  }

  // With Ctrl held, only A, C, X and V act, and every Ctrl combination counts as handled.
  if (ctrl) {
    if (sc == SDL_SCANCODE_A) {
      chat->editAnchor = 0;
      chat->editCaret = chat->textEntryText.size();
      textEdit->caretBlinkClock = 0.0;
    } else if (sc == SDL_SCANCODE_C || sc == SDL_SCANCODE_X) {
      if (lineSelection(chat->textEntryText, chat->editCaret, chat->editAnchor)) {
        const std::uint64_t lo = chatSelectionStart();
        const std::uint64_t hi = std::min<std::uint64_t>(chatSelectionEnd(), chat->textEntryText.size());
        // Copies the selected bytes to the clipboard. Ctrl+X then deletes them.
        SDL_SetClipboardText(chat->textEntryText.substr(lo, hi - lo).c_str());
        if (sc == SDL_SCANCODE_X) deleteChatSelection();
      }
    } else if (sc == SDL_SCANCODE_V) {
      if (SDL_HasClipboardText()) {
        if (char* clip = SDL_GetClipboardText()) {
          const std::string pasted = clip;
          // The clipboard buffer is freed with SDL_free once it has been copied into a string.
          SDL_free(clip);
          // Pasting goes through insertChatText, so control bytes are filtered and the 100-byte
          // limit applies.
          insertChatText(pasted);
        }
      }
    }
    return true;
  }

  switch (sc) {
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_DELETE: {
      // With a selection, either key only deletes the selection.
      if (deleteChatSelection()) return true;
      if (chat->editCaret > chat->textEntryText.size()) chat->editCaret = chat->textEntryText.size();
      const std::size_t caret = static_cast<std::size_t>(chat->editCaret);
      if (sc == SDL_SCANCODE_BACKSPACE) {
        if (caret > 0) {
          const std::size_t start = prevCharPos(chat->textEntryText, caret);
          // For example, "abc" with the caret at 3 loses "c" and the caret moves to 2.
          chat->textEntryText.erase(start, caret - start);
          chat->editCaret = start;
        }
      } else if (caret < chat->textEntryText.size()) {
        // Delete removes the character after the caret and leaves the caret where it is.
        chat->textEntryText.erase(caret, nextCharPos(chat->textEntryText, caret) - caret);
      }
      chat->editAnchor = kNoAnchor;
      textEdit->caretBlinkClock = 0.0;
      return true;
    }
    case SDL_SCANCODE_HOME:
      // Home does what setChatCaret(0, shift) does, written out here.
      if (!shift) {
        chat->editAnchor = kNoAnchor;
      } else if (chat->editAnchor == kNoAnchor) {
        chat->editAnchor = chat->editCaret;
      }
      chat->editCaret = 0;
      textEdit->caretBlinkClock = 0.0;
      return true;
    case SDL_SCANCODE_END:
      setChatCaret(chat->textEntryText.size(), shift);
      return true;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_LEFT: {
      const bool right = sc == SDL_SCANCODE_RIGHT;
      // Without Shift, an arrow with a selection only collapses it to that side.
      if (!shift && lineSelection(chat->textEntryText, chat->editCaret, chat->editAnchor)) {
        chat->editCaret = right ? chatSelectionEnd() : chatSelectionStart();
        chat->editAnchor = kNoAnchor;
        textEdit->caretBlinkClock = 0.0;
      } else {
        const std::size_t caret = static_cast<std::size_t>(std::min<std::uint64_t>(chat->editCaret, chat->textEntryText.size()));
        setChatCaret(right ? nextCharPos(chat->textEntryText, caret) : prevCharPos(chat->textEntryText, caret), shift);
      }
      return true;
    }
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN: {
      const bool up = sc == SDL_SCANCODE_UP;
      textEdit->caretBlinkClock = 0.0;
      // On the whisper channel before a name is set, Up and Down step through the partners, with 0
      // the newest.
      if (chat->chatChannel == 2 && !chat->whisperNameSet) {
        if (chat->whisperPartners.empty()) return true;
        const int last = static_cast<int>(chat->whisperPartners.size()) - 1;
        // Both directions land on 0 from a recall of -1. For example, with 3 partners, repeated Up
        // stops at 2 and repeated Down stops at 0.
        chat->whisperPartnerRecall = up ? std::min(chat->whisperPartnerRecall + 1, last) : std::max(chat->whisperPartnerRecall - 1, 0);
        chat->whisperPartnerRecall = std::clamp(chat->whisperPartnerRecall, 0, last);
        chat->textEntryText = chat->whisperPartners[static_cast<std::size_t>(chat->whisperPartnerRecall)];
        chat->editAnchor = 0;
        chat->editCaret = chat->textEntryText.size();
        return true;
      }
      if (chat->chatHistory.empty()) return true;
      // The recalled text is fully selected, so typing replaces it.
      const auto selectEntry = [this](int index) {
        chat->textEntryText = chat->chatHistory[static_cast<std::size_t>(index)];
        chat->editCaret = chat->textEntryText.size();
        chat->editAnchor = chat->textEntryText.empty() ? kNoAnchor : 0;
      };
      if (up) {
        if (chat->chatHistoryRecall + 1 < static_cast<int>(chat->chatHistory.size())) {
          // The unsent text is saved when recall starts, and Down from entry 0 brings it back.
          if (chat->chatHistoryRecall == -1) chat->chatSavedText = chat->textEntryText;
          ++chat->chatHistoryRecall;
          selectEntry(chat->chatHistoryRecall);
        } else {
          // At the oldest entry, Up only moves the caret to the end.
          chat->editCaret = chat->textEntryText.size();
          chat->editAnchor = kNoAnchor;
        }
      } else if (chat->chatHistoryRecall > 0) {
        --chat->chatHistoryRecall;
        selectEntry(chat->chatHistoryRecall);
      } else if (chat->chatHistoryRecall == 0) {
        chat->chatHistoryRecall = -1;
        chat->textEntryText = chat->chatSavedText;
        chat->editCaret = chat->textEntryText.size();
        chat->editAnchor = kNoAnchor;
      } else {
        // With no recall running, Down only moves the caret to the end and drops the selection.
        chat->editCaret = chat->textEntryText.size();
        chat->editAnchor = kNoAnchor;
      }
      return true;
    }
    default:
      return true;  // the characters arrive as text input
  }
}

}  // namespace tavrin::core
