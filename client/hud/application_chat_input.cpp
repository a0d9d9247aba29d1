// The chat line of the game screen: opening it, its keys on the six chat
// channels, typed text, the prefix before the text and the caret by mouse.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "client/hud/chat_letters.h"
#include "client/hud/text_edit.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

constexpr std::size_t kChatLineBytes = 100;
constexpr std::size_t kChatHistorySize = 20;
constexpr int kInputLeft = 132;
constexpr int kInputRight = 1047;
constexpr int kInputTop = 682;
constexpr int kInputBottom = 706;

bool held(Uint16 mod, Uint16 mask) { return (mod & mask) != 0; }

// The selection of the line, or nothing.
bool lineSelection(const std::string& text, std::uint64_t caret, std::uint64_t anchor) {
  return anchor != kNoAnchor && anchor != caret && anchor <= text.size();
}

}  // namespace

void Application::startChatInput(int channel, bool open) {
  chatChannel = channel;
  whisperName.clear();
  whisperNameSet = false;
  channelMenuOpen = false;
  textEntryText.clear();
  editCaret = 0;
  editAnchor = kNoAnchor;
  chatSavedText.clear();
  chatHistoryRecall = -1;
  caretBlinkClock = 0.0;
  if (open) {
    textEntryActive = true;
    spaceHeld = false;
  }
  if (channel == 2 && !whisperPartners.empty()) {
    whisperPartnerRecall = 0;
    textEntryText = whisperPartners.front();
    editAnchor = 0;
    editCaret = textEntryText.size();
  } else {
    whisperPartnerRecall = -1;
  }
}

void Application::closeChatLine() {
  textEntryActive = false;
  textEntryPromptKind = 0;
  textEntryText.clear();
  editCaret = 0;
  editAnchor = kNoAnchor;
  chatHistoryRecall = -1;
  chatSavedText.clear();
  whisperName.clear();
  whisperNameSet = false;
  chatChannel = 0;
}

std::uint64_t Application::chatSelectionStart() const {
  if (!lineSelection(textEntryText, editCaret, editAnchor)) return editCaret;
  return std::min(editCaret, editAnchor);
}

std::uint64_t Application::chatSelectionEnd() const {
  if (!lineSelection(textEntryText, editCaret, editAnchor)) return editCaret;
  return std::max(editCaret, editAnchor);
}

bool Application::deleteChatSelection() {
  if (!lineSelection(textEntryText, editCaret, editAnchor)) return false;
  const std::uint64_t lo = std::min(editCaret, editAnchor);
  const std::uint64_t hi = std::min<std::uint64_t>(std::max(editCaret, editAnchor), textEntryText.size());
  textEntryText.erase(lo, hi - lo);
  editCaret = lo;
  editAnchor = kNoAnchor;
  caretBlinkClock = 0.0;
  return true;
}

void Application::setChatCaret(std::uint64_t pos, bool extend) {
  caretBlinkClock = 0.0;
  if (!extend) {
    editAnchor = kNoAnchor;
  } else if (editAnchor == kNoAnchor) {
    editAnchor = editCaret;
  }
  editCaret = std::min<std::uint64_t>(pos, textEntryText.size());
}

void Application::scrollChatLog(int delta) {
  const int maxScroll = std::max(0, chatLogLineCount - chatLogVisibleLines);
  chatLogScroll = std::clamp(chatLogScroll + delta, 0, maxScroll);
  chatLogDirty = true;
}

void Application::insertChatText(const std::string& typed) {
  std::string bytes;
  for (char ch : typed) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c != 127) bytes += ch;
  }
  if (bytes.empty()) return;
  deleteChatSelection();
  if (editCaret > textEntryText.size()) editCaret = textEntryText.size();
  if (textEntryText.size() >= kChatLineBytes) return;
  const std::size_t room = kChatLineBytes - textEntryText.size();
  if (bytes.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && isContinuationByte(static_cast<unsigned char>(bytes[cut]))) --cut;
    bytes.resize(cut);
  }
  if (bytes.empty()) return;
  textEntryText.insert(static_cast<std::size_t>(editCaret), bytes);
  editCaret += bytes.size();
  editAnchor = kNoAnchor;
  caretBlinkClock = 0.0;
}

std::string Application::chatPromptText() const {
  if (pendingSpellId != 0 && (pendingSpellType == 1 || pendingSpellType == 2)) {
    std::string prompt = pendingSpellPrompt;
    while (!prompt.empty() && (prompt.back() == ' ' || prompt.back() == '\t')) prompt.pop_back();
    if (!prompt.empty()) return prompt + " ";
    if (pendingSpellType == 2) return "Which target? ";
    if (!pendingSpellName.empty()) return pendingSpellName + ": ";
    return "Cast: ";
  }
  switch (chatChannel) {
    case 1: return "! ";
    case 2: return whisperNameSet ? "To: " + whisperName + " : " : "To: ";
    case 3: return "Group !!: ";
    case 4: return "Clan !: ";
    case 5: return "Nation @!: ";
    default: break;
  }
  if (textEntryPromptKind >= 1 && textEntryPromptKind <= 11) return letterPromptQuestion(textEntryPromptKind);
  return "> ";
}

std::uint64_t Application::chatCaretFromX(int x) const {
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!font || !font->get()) return textEntryText.size();
  if (x <= kInputLeft) return 0;
  const std::string prefix = chatPromptText();
  const std::string measured = prefix + textEntryText;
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
    if (pos >= textEntryText.size()) break;
    pos = nextCharPos(textEntryText, pos);
  }
  return best;
}

bool Application::handleChatInputClick(const SDL_Event& event) {
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  if (x < kInputLeft || x > kInputRight || y < kInputTop || y > kInputBottom) return false;
  if (!textEntryActive && textEntryPromptKind == 0) {
    // While targeting, a press here is no chat (the targeting click had it).
    if (targetingOn) return false;
    startChatInput(0, true);
    return true;
  }
  if (!textEntryActive || isSingleKeyPrompt(textEntryPromptKind)) return false;
  const std::uint64_t pos = std::min<std::uint64_t>(chatCaretFromX(x), textEntryText.size());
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
      const std::string text = textEntryText;
      const int spell = pendingSpellId;
      clearPendingSpell();
      if (session && session->connected) session->castSpellWithText(spell, text);
      return true;
    }
    case SDL_SCANCODE_BACKSPACE:
      if (!textEntryText.empty()) {
        textEntryText.erase(prevCharPos(textEntryText, textEntryText.size()));
        editCaret = textEntryText.size();
      }
      return true;
    default:
      return true;
  }
}

bool Application::handleChatKey(const SDL_Event& event) {
  suppressNextText = false;
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode sc = event.key.keysym.scancode;
  const SDL_Keycode sym = event.key.keysym.sym;
  const Uint16 mod = event.key.keysym.mod;
  const bool shift = held(mod, KMOD_SHIFT);
  const bool ctrl = held(mod, KMOD_CTRL);
  const bool otherModifier = held(mod, KMOD_CTRL | KMOD_ALT | KMOD_GUI);

  if (shift && (sc == SDL_SCANCODE_UP || sc == SDL_SCANCODE_DOWN)) {
    scrollChatLog(sc == SDL_SCANCODE_UP ? 1 : -1);
    return true;
  }

  if (!textEntryActive && textEntryPromptKind == 0) {
    if (shift && sc == SDL_SCANCODE_1) {
      startChatInput(1, true);
      suppressNextText = true;
      return true;
    }
    if (shift && sc == SDL_SCANCODE_APOSTROPHE) {
      startChatInput(2, true);
      suppressNextText = true;
      return true;
    }
    if (!otherModifier && ((sc == SDL_SCANCODE_SLASH && !shift) || sym == SDLK_SLASH)) {
      startChatInput(0, true);
      textEntryText = "/";
      editCaret = 1;
      suppressNextText = true;
      return true;
    }
    if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) {
      startChatInput(0, true);
      return true;
    }
    return false;
  }

  if (textEntryPromptKind != 0) return handleLetterPromptKey(event);
  if (pendingSpellId != 0 && pendingSpellType == 1) return handleSpellTextKey(event);

  switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: {
      if (chatChannel == 2 && !whisperNameSet) {
        if (!textEntryText.empty()) {
          whisperName = textEntryText;
          whisperNameSet = true;
          textEntryText.clear();
          editCaret = 0;
          editAnchor = kNoAnchor;
        }
        return true;
      }
      if (!textEntryText.empty() && session) {
        const std::string text = textEntryText;
        switch (chatChannel) {
          case 1: session->sendChat(text, true); break;
          case 2:
            session->whisper(whisperName, text);
            pushWhisperPartner(whisperName);
            break;
          case 3: session->whisper("!!", text); break;
          case 4: session->whisper("!", text); break;
          case 5: session->whisper("@!", text); break;
          default: session->sendChat(text, false); break;
        }
        if (chatHistory.empty() || chatHistory.front() != text) chatHistory.push_front(text);
        while (chatHistory.size() > kChatHistorySize) chatHistory.pop_back();
        chatLogScroll = 0;
        chatLogDirty = true;
      }
      closeChatLine();
      return true;
    }
    case SDL_SCANCODE_ESCAPE:
      // An open item popup takes the Escape; the line stays open.
      if (itemInfo.shown) {
        itemInfo.shown = false;
        return true;
      }
      closeChatLine();
      return true;
    default:
      break;
  }

  if (ctrl) {
    if (sc == SDL_SCANCODE_A) {
      editAnchor = 0;
      editCaret = textEntryText.size();
      caretBlinkClock = 0.0;
    } else if (sc == SDL_SCANCODE_C || sc == SDL_SCANCODE_X) {
      if (lineSelection(textEntryText, editCaret, editAnchor)) {
        const std::uint64_t lo = chatSelectionStart();
        const std::uint64_t hi = std::min<std::uint64_t>(chatSelectionEnd(), textEntryText.size());
        SDL_SetClipboardText(textEntryText.substr(lo, hi - lo).c_str());
        if (sc == SDL_SCANCODE_X) deleteChatSelection();
      }
    } else if (sc == SDL_SCANCODE_V) {
      if (SDL_HasClipboardText()) {
        if (char* clip = SDL_GetClipboardText()) {
          const std::string pasted = clip;
          SDL_free(clip);
          insertChatText(pasted);
        }
      }
    }
    return true;
  }

  switch (sc) {
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_DELETE: {
      if (deleteChatSelection()) return true;
      if (editCaret > textEntryText.size()) editCaret = textEntryText.size();
      const std::size_t caret = static_cast<std::size_t>(editCaret);
      if (sc == SDL_SCANCODE_BACKSPACE) {
        if (caret > 0) {
          const std::size_t start = prevCharPos(textEntryText, caret);
          textEntryText.erase(start, caret - start);
          editCaret = start;
        }
      } else if (caret < textEntryText.size()) {
        textEntryText.erase(caret, nextCharPos(textEntryText, caret) - caret);
      }
      editAnchor = kNoAnchor;
      caretBlinkClock = 0.0;
      return true;
    }
    case SDL_SCANCODE_HOME:
      if (!shift) {
        editAnchor = kNoAnchor;
      } else if (editAnchor == kNoAnchor) {
        editAnchor = editCaret;
      }
      editCaret = 0;
      caretBlinkClock = 0.0;
      return true;
    case SDL_SCANCODE_END:
      setChatCaret(textEntryText.size(), shift);
      return true;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_LEFT: {
      const bool right = sc == SDL_SCANCODE_RIGHT;
      if (!shift && lineSelection(textEntryText, editCaret, editAnchor)) {
        editCaret = right ? chatSelectionEnd() : chatSelectionStart();
        editAnchor = kNoAnchor;
        caretBlinkClock = 0.0;
      } else {
        const std::size_t caret = static_cast<std::size_t>(std::min<std::uint64_t>(editCaret, textEntryText.size()));
        setChatCaret(right ? nextCharPos(textEntryText, caret) : prevCharPos(textEntryText, caret), shift);
      }
      return true;
    }
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN: {
      const bool up = sc == SDL_SCANCODE_UP;
      caretBlinkClock = 0.0;
      if (chatChannel == 2 && !whisperNameSet) {
        if (whisperPartners.empty()) return true;
        const int last = static_cast<int>(whisperPartners.size()) - 1;
        whisperPartnerRecall = up ? std::min(whisperPartnerRecall + 1, last) : std::max(whisperPartnerRecall - 1, 0);
        whisperPartnerRecall = std::clamp(whisperPartnerRecall, 0, last);
        textEntryText = whisperPartners[static_cast<std::size_t>(whisperPartnerRecall)];
        editAnchor = 0;
        editCaret = textEntryText.size();
        return true;
      }
      if (chatHistory.empty()) return true;
      const auto selectEntry = [this](int index) {
        textEntryText = chatHistory[static_cast<std::size_t>(index)];
        editCaret = textEntryText.size();
        editAnchor = textEntryText.empty() ? kNoAnchor : 0;
      };
      if (up) {
        if (chatHistoryRecall + 1 < static_cast<int>(chatHistory.size())) {
          if (chatHistoryRecall == -1) chatSavedText = textEntryText;
          ++chatHistoryRecall;
          selectEntry(chatHistoryRecall);
        } else {
          editCaret = textEntryText.size();
          editAnchor = kNoAnchor;
        }
      } else if (chatHistoryRecall > 0) {
        --chatHistoryRecall;
        selectEntry(chatHistoryRecall);
      } else if (chatHistoryRecall == 0) {
        chatHistoryRecall = -1;
        textEntryText = chatSavedText;
        editCaret = textEntryText.size();
        editAnchor = kNoAnchor;
      } else {
        editCaret = textEntryText.size();
        editAnchor = kNoAnchor;
      }
      return true;
    }
    default:
      return true;  // the characters arrive as text input
  }
}

}  // namespace tavrin::core
