/*
 * Turns received chat frames into queued chat lines or notices. Chat-line frames with type byte 8
 * go to the notices list, which maxPending does not cap. Other chat lines and speaker frames are
 * cleaned and then queued with their speaker id, or 0 when the frame names none. A length field is
 * clipped to the bytes present, so a short frame yields a shorter text.
 */
#include "client/net/game_session_chat.h"

#include <algorithm>

#include "client/net/frame_fields.h"

namespace tavrin::net {
namespace {

constexpr std::uint8_t kNoticeType = 8;

// The line as it is queued: up to the first NUL, without trailing control
// bytes; empty when nothing is left.
std::string cleanChatText(std::string text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x20) text.pop_back();
  return text;
}

void queueLine(std::vector<ChatMessage>& queue, std::size_t maxPending, std::uint32_t speaker, int type,
               std::string text) {
  text = cleanChatText(std::move(text));
  // Lines that are empty after cleaning are dropped silently, and so is every line once the queue
  // holds maxPending.
  if (text.empty() || queue.size() >= maxPending) return;
  queue.push_back(ChatMessage{speaker, type, std::move(text)});
}

}  // namespace

void decodeChatFrame(const Bytes& frame, std::size_t bodyEnd, std::vector<ChatMessage>& chatQueue,
                     std::vector<std::string>& notices, std::size_t maxPending) {
  const FrameFields f(frame, bodyEnd);
  if (f.len() < 4) return;
  const std::uint8_t opcode = f.u8(3);
  if (opcode == kChatLineOpcode) {
    if (f.len() >= 8 && f.u8(5) == kNoticeType) {
      // The declared length is clipped to the body: a u16 of 50 with len 30 gives n = 22.
      const std::size_t n = std::min<std::size_t>(f.u16(6), f.len() - 8);
      notices.push_back(f.text(8, n));
      return;
    }
    // Ordinary lines need at least one text byte after the header.
    if (f.len() < 9) return;
    const std::size_t n = std::min<std::size_t>(f.u16(6), f.len() - 8);
    queueLine(chatQueue, maxPending, 0, f.u8(5), f.text(8, n));
  } else if (opcode == kChatSpeakerOpcode) {
    if (f.len() < 12) return;
    // Speaker frames hold the speaker id at bytes 6..9, a one-byte length at byte 10 and the text
    // from byte 11.
    const std::size_t n = std::min<std::size_t>(f.u8(10), f.len() - 11);
    queueLine(chatQueue, maxPending, f.u32(6), f.u8(5), f.text(11, n));
  }
}

}  // namespace tavrin::net
