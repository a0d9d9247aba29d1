/*
 * Builds the bodies of the dialog, input prompt, menu and web link frames. Each starts with an
 * eight-byte head, then places fields at fixed frame offsets (body index is the offset minus 5),
 * then appends texts and kind-specific tails in order. Every placed field must come before the
 * first append, because padTo only grows the body and appends land at its current end.
 */
#include "tests/support/testserver/dialog_frames.h"

namespace tavrin::test {

using net::appendBytes;
using net::appendCountedText;
using net::appendU16;
using net::appendU32;
using net::appendU8;

namespace {

// Zero bytes up to frame offset `offset` (the body starts at offset 5).
void padTo(Bytes& body, std::size_t offset) {
  // Grows only. Example: an eight-byte head covers bytes 5 to 12, so padTo(26) makes the body 21
  // bytes and the next append lands at byte 26.
  if (body.size() + 5 < offset) body.resize(offset - 5, 0);
}

// Big-endian: the high byte goes at `offset` and the low byte at `offset + 1`.
void put16(Bytes& body, std::size_t offset, std::uint16_t v) {
  padTo(body, offset + 2);
  body[offset - 5] = static_cast<std::uint8_t>(v >> 8);
  body[offset - 4] = static_cast<std::uint8_t>(v);
}

void put8(Bytes& body, std::size_t offset, std::uint8_t v) {
  padTo(body, offset + 1);
  body[offset - 5] = v;
}

void appendText16(Bytes& body, const std::string& text) {
  appendU16(body, static_cast<std::uint16_t>(text.size()));
  appendBytes(body, text);
}

// Bytes 5 to 12: byte 5, the kind, the id, the tag byte and the layout byte.
Bytes head(std::uint8_t byte5, int kind, std::uint32_t id, std::uint8_t tag, bool announceShort) {
  Bytes body;
  appendU8(body, byte5);
  appendU8(body, static_cast<std::uint8_t>(kind));
  appendU32(body, id);
  appendU8(body, tag);
  appendU8(body, announceShort ? 1 : 0);
  return body;
}

}  // namespace

Bytes dialogBody(const net::DialogPrompt& d, bool shortLayout, bool announceShort) {
  Bytes body = head(0, d.kind, d.dialogId, d.tagByte, announceShort);
  // The long layout moves the flags to 64 and 65 and the text to 66, while the portrait goes to 55
  // and its colour to 59.
  const std::size_t shift = shortLayout ? 0 : 40;
  put16(body, shortLayout ? 13 : 55, d.portrait);
  put8(body, shortLayout ? 15 : 59, d.portraitColour);
  put8(body, 24 + shift, d.hasPrevious ? 1 : 0);
  put8(body, 25 + shift, d.hasNext ? 1 : 0);
  padTo(body, 26 + shift);
  appendText16(body, d.text);
  // Kind 2 appends a one-byte option count and the counted options; kind 4 appends the reply tag,
  // a one-byte maximum length and the default text; any other kind ends after the text.
  if (d.kind == 2) {
    appendU8(body, static_cast<std::uint8_t>(d.options.size()));
    for (const std::string& o : d.options) appendCountedText(body, o);
  } else if (d.kind == 4) {
    appendCountedText(body, d.replyTag);
    appendU8(body, d.maxLength);
    appendCountedText(body, d.defaultText);
  }
  return body;
}

Bytes inputPromptBody(const net::DialogPrompt& p, std::uint16_t maxLength, bool shortLayout, bool announceShort) {
  Bytes body = head(3, 3, p.dialogId, p.tagByte, announceShort);
  // Announcing the short layout writes byte 16 as 1, with the portrait again at 17 and its colour
  // at 19. In the long layout these bytes stay in place ahead of the long fields.
  if (announceShort) {
    put8(body, 16, 1);
    put16(body, 17, static_cast<std::uint16_t>(p.portrait));
    put8(body, 19, p.portraitColour);
    put16(body, 13, p.portrait);
    put8(body, 15, p.portraitColour);
  }
  if (shortLayout) {
    put16(body, 13, p.portrait);
    put8(body, 15, p.portraitColour);
    padTo(body, 20);
  } else {
    put16(body, 55, p.portrait);
    put8(body, 57, p.portraitColour);
    padTo(body, 58);
  }
  appendText16(body, p.text);
  // The reply tag is a one-byte length, a zero byte and the raw bytes, followed by `maxLength`
  // rather than the prompt's own length field.
  appendU8(body, static_cast<std::uint8_t>(p.replyTag.size()));
  appendU8(body, 0);
  appendBytes(body, p.replyTag);
  appendU16(body, maxLength);
  return body;
}

Bytes menuBody(const net::DialogMenu& m, bool shortLayout, bool announceShort) {
  Bytes body = head(0, m.kind, m.menuId, m.tagByte, announceShort);
  // The portrait sits at 13 and 15 in both layouts; only the text moves.
  put16(body, 13, m.portrait);
  put8(body, 15, m.portraitColour);
  padTo(body, shortLayout ? 20 : 60);
  appendText16(body, m.text);
  appendU16(body, 0);
  if (m.kind == 4) {
    appendU8(body, static_cast<std::uint8_t>(m.entries.size()));
    for (const net::MenuEntry& e : m.entries) appendU8(body, e.slot);
  } else {
    appendU16(body, static_cast<std::uint16_t>(m.entries.size()));
    for (const net::MenuEntry& e : m.entries) {
      // The icon is offset by 0xC000 within 16 bits, so icon 5 goes out as 0xC005.
      appendU16(body, static_cast<std::uint16_t>(e.icon + 0xC000));
      appendU8(body, e.colour);
      appendU32(body, e.value);
      appendCountedText(body, e.name);
      appendCountedText(body, e.text);
    }
  }
  return body;
}

Bytes webLinkBody(std::uint8_t kind, const std::string& url) {
  Bytes body;
  appendU8(body, kind);
  appendU16(body, static_cast<std::uint16_t>(url.size()));
  appendBytes(body, url);
  return body;
}

}  // namespace tavrin::test
