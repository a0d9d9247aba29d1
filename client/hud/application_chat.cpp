// The chat intake of the game screen: each frame the session's received
// lines are filed in the chat log, the message log, the whisper partner
// list and speech bubbles over their speakers; the bubbles age. Also the
// inventory notices of the message log.
#include <SDL_ttf.h>

#include <algorithm>
#include <exception>

#include "client/actors/actors_state.h"
#include "client/hud/chat_letters.h"
#include "client/hud/chat_state.h"
#include "client/hud/chat_text.h"
#include "client/hud/text_edit_state.h"
#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "client/render/renderer.h"
#include "client/render/text_layout.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// Bubbles wrap at 185 logical pixels. The chat log keeps 200 entries and 16 whisper partners. The
// bag must stay unchanged for 0.75 s before notices start, and a drop is remembered for 3 s.
constexpr int kBubbleWrapWidth = 185;
constexpr int kBubbleLineSkipWithoutFont = 15;
constexpr std::size_t kChatLogEntries = 200;
constexpr std::size_t kWhisperPartners = 16;
constexpr double kNoticeArmSeconds = 0.75;
constexpr double kDropNoticeSeconds = 3.0;

const resource::Font* firstPresent(const resource::Font* a, const resource::Font* b) { return a ? a : b; }

// The chat log rows of one line at `width` logical pixels; the line whole
// when it cannot be wrapped.
std::vector<std::string> wrapChatLogLine(const resource::Font* font, const std::string& text, int width, int uiScale) {
  std::vector<std::string> rows;
  // wordWrap works in scaled pixels: the logical width times uiScale, with a scale below 1 counted
  // as 1.
  if (font && font->get() && width > 0) rows = wordWrap(font, text, width * std::max(uiScale, 1));
  // With no font, a width of 0 or below, or a wrap that gives nothing, a single row holds the
  // whole line.
  if (rows.empty()) rows.push_back(text);
  return rows;
}

// The detector waits for a steady bag again, with nothing remembered: the
// bag that arrives next is taken in without a line.
void disarmInventoryNotices(ChatState& chat) {
  chat.inventorySnapshot.clear();
  chat.inventoryNoticesArmed = false;
  chat.inventoryStableTime = 0.0;
  chat.lastDroppedSlot = -1;
}

}  // namespace

// The chat font comes first, then the scaled UI font, then the UI font. The result may be null.
const resource::Font* Application::chatLogFont() const {
  if (chatFont) return chatFont.get();
  return firstPresent(uiFontScaled.get(), uiFont.get());
}

void Application::pushWhisperPartner(const std::string& name) {
  if (name.empty()) return;
  // Any earlier copy is removed before the name goes in front, so each name appears once, newest
  // first. For example, [A, B, C] with B becomes [B, A, C].
  chat->whisperPartners.erase(std::remove(chat->whisperPartners.begin(), chat->whisperPartners.end(), name), chat->whisperPartners.end());
  chat->whisperPartners.push_front(name);
  while (chat->whisperPartners.size() > kWhisperPartners) chat->whisperPartners.pop_back();
  // Resets the recall, so the next whisper line starts from the newest partner.
  chat->whisperPartnerRecall = -1;
}

void Application::addChatLogLine(const std::string& text, Color colour) {
  ChatLine line;
  line.text = text;
  line.colour = colour;
  line.wrapped = wrapChatLogLine(chatLogFont(), text, chat->chatLogWrapWidth, uiScale);
  // chatLogLineCount stays equal to the sum of the wrapped rows of every entry. Each added or
  // dropped entry changes it by that entry's rows.
  chat->chatLogLineCount += static_cast<int>(line.wrapped.size());
  chat->chatLog.push_back(std::move(line));
  while (chat->chatLog.size() > kChatLogEntries) {
    chat->chatLogLineCount -= static_cast<int>(chat->chatLog.front().wrapped.size());
    chat->chatLog.pop_front();
  }
  // A log scrolled back moves its scroll by one for each arriving line. At 0 it stays on the
  // newest rows.
  if (chat->chatLogScroll > 0) ++chat->chatLogScroll;
  chat->chatLogDirty = true;
}

void Application::rewrapChatLog(int width) {
  const resource::Font* font = chatLogFont();
  if (!font || width <= 0) return;
  // The width is stored, so lines added later wrap the same way. The row count is then rebuilt
  // from zero.
  chat->chatLogWrapWidth = width;
  chat->chatLogLineCount = 0;
  for (ChatLine& line : chat->chatLog) {
    line.wrapped = wrapChatLogLine(font, line.text, width, uiScale);
    chat->chatLogLineCount += static_cast<int>(line.wrapped.size());
  }
  chat->chatLogDirty = true;
}

void Application::updateChat(double dt) {
  if (session) {
    for (const net::ChatMessage& message : session->chatQueue) {
      const bool hasSpeaker = message.speakerId != 0;
      // Lines of type 2 or 3 without a speaker go only to the message log.
      if (!hasSpeaker && (message.type == 2 || message.type == 3)) {
        appendMessageLog(message.text);
        continue;
      }
      // A line of type 0 without a speaker is a whisper, and the name read from its text becomes
      // the newest partner.
      if (!hasSpeaker && message.type == 0) pushWhisperPartner(chatSpeakerName(message.text));
      std::string formatted;
      if (hasSpeaker) {
        formatted = formatSpeakerLine(message.text, message.type);
      } else {
        formatted = message.type == 0 ? formatWhisperLine(message.text) : message.text;
      }
      const Color colour = chatLineColour(hasSpeaker, message.type);
      // A speaker's type 2 line skips the chat log and appears only as a bubble.
      if (!(hasSpeaker && message.type == 2) && !formatted.empty()) {
        try {
          addChatLogLine(formatted, colour);
        } catch (const std::exception&) {
          // A line that cannot be wrapped is left out.
        }
      }
      if (!hasSpeaker) continue;

      SpeechBubble bubble;
      bubble.text = formatted;
      bubble.textColour = colour;
      bubble.fillColour = message.type == 2 ? kBubbleFillBlue : kBubbleFill;
      // The lifetime depends on the length of the raw text, not of the formatted line.
      bubble.secondsLeft = speechBubbleSeconds(message.text.size());
      // Each bubble takes the next serial from the shared counter.
      bubble.serial = ++actors->bubbleSerial;
      const resource::Font* font = firstPresent(uiFontScaled.get(), uiFont.get());
      // Without a renderer or a font, the bubble is dropped, and the speaker's old bubble stays.
      if (!renderer || !font) continue;
      try {
        const int scale = std::max(uiScale, 1);
        for (const std::string& line : wordWrap(font, bubble.text, kBubbleWrapWidth * scale)) {
          if (line.empty()) continue;
          bubble.lineTextures.push_back(renderer->renderText(*font, line, bubble.textColour));
          bubble.width = std::max(bubble.width, bubble.lineTextures.back().width() / scale);
        }
        // The line skip comes from the font in scaled pixels and is turned into logical pixels.
        // Without a font handle, it falls back to 15 logical pixels.
        const int skip = font->get() ? TTF_FontLineSkip(font->get()) : kBubbleLineSkipWithoutFont * scale;
        bubble.lineSkip = skip / scale;
      } catch (const std::exception&) {
        continue;  // this bubble only
      }
      if (bubble.lineTextures.empty()) continue;
      // insert_or_assign lets a speaker's new bubble replace the old one. Each speaker shows at
      // most one bubble.
      actors->speechBubbles.insert_or_assign(message.speakerId, std::move(bubble));
    }
    // The queue is cleared after every message has been handled, so each message is taken in once.
    session->chatQueue.clear();
  }

  // Bubbles age by dt, and each one is erased once its time reaches 0. erase returns the next
  // iterator, so the loop goes on from there.
  for (auto it = actors->speechBubbles.begin(); it != actors->speechBubbles.end();) {
    it->second.secondsLeft -= dt;
    if (it->second.secondsLeft <= 0.0) {
      it = actors->speechBubbles.erase(it);
    } else {
      ++it;
    }
  }
  textEdit->caretBlinkClock += dt;
}

// Compares the bag against the snapshot from the last call. Lines are posted only once notices are
// armed, which takes 0.75 s of the bag staying unchanged.
void Application::postInventoryNotices(double dt) {
  if (!session) return;
  if (!session->readyFlag) {
    disarmInventoryNotices(*chat);
    return;
  }
  if (chat->lastDroppedSlot >= 0) {
    chat->lastDroppedAge += dt;
    // Once 3 s have passed, the dropped slot is forgotten, and its item vanishing later posts no
    // "You dropped" line.
    if (chat->lastDroppedAge > kDropNoticeSeconds) {
      chat->lastDroppedSlot = -1;
      chat->lastDroppedAge = 0.0;
    }
  }
  std::unordered_map<int, InventoryNoticeEntry> snapshot;
  for (const net::InventoryItem& item : session->inventory) snapshot[item.slot] = {item.text, item.count};
  const auto changed = [&](int slot, const InventoryNoticeEntry& entry) {
    const auto old = chat->inventorySnapshot.find(slot);
    return old == chat->inventorySnapshot.end() || !(old->second == entry);
  };
  // The bags differ when their sizes differ or any slot is new or changed. A slot that was only
  // removed is caught by the size test.
  bool differs = snapshot.size() != chat->inventorySnapshot.size();
  for (const auto& [slot, entry] : snapshot) differs = differs || changed(slot, entry);

  if (!chat->inventoryNoticesArmed) {
    // Any change sets the stable clock back to 0. At 60 frames per second, about 45 unchanged
    // frames arm the notices.
    chat->inventoryStableTime = differs ? 0.0 : chat->inventoryStableTime + dt;
    if (chat->inventoryStableTime >= kNoticeArmSeconds) chat->inventoryNoticesArmed = true;
  } else if (differs) {
    for (const net::InventoryItem& item : session->inventory) {
      const auto entry = snapshot.find(item.slot);
      // Notices go only to slots that are new or changed. Removed slots are handled by the loop
      // below.
      if (entry == snapshot.end() || !changed(item.slot, entry->second)) continue;
      appendMessageLog(slotPromptPrefix(item.slot) + entry->second.text + " (" + std::to_string(entry->second.value) +
                       ")");
      if (item.slot == chat->lastDroppedSlot) {
        chat->lastDroppedSlot = -1;
        chat->lastDroppedAge = 0.0;
      }
    }
    for (const auto& [slot, entry] : chat->inventorySnapshot) {
      // A vanished slot posts a line only when it is the slot last dropped, and that clears the
      // remembered drop.
      if (snapshot.count(slot) || slot != chat->lastDroppedSlot) continue;
      appendMessageLog("You dropped " + entry.text + ".");
      chat->lastDroppedSlot = -1;
      chat->lastDroppedAge = 0.0;
    }
  }
  // The snapshot is replaced whether or not notices are armed, so the next call compares against
  // this bag.
  chat->inventorySnapshot = std::move(snapshot);
}

void Application::resetChatSession() {
  closeChatLine();
  chat->suppressNextText = false;
  chat->channelMenuOpen = false;
  chat->chatInputTexture.reset();
  chat->chatInputTextureText.clear();
  chat->whisperPartners.clear();
  chat->whisperPartnerRecall = -1;
  actors->speechBubbles.clear();
  // The next entry raises the ready flag before its first frame, so the
  // detector would otherwise still be armed with this session's bag.
  disarmInventoryNotices(*chat);
  // disarmInventoryNotices clears the dropped slot but not its age, so the age is reset here as
  // well.
  chat->lastDroppedAge = 0.0;
}

}  // namespace tavrin::core
