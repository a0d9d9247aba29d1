/*
 * Decodes the dialog, input prompt, menu and web link frames. Dialogs, prompts and menus each come
 * in a short and a long layout whose body starts at a different offset; the decoder tries the
 * layout hinted by header bytes, falls back to the other when the body does not fit, and then
 * takes the portrait and flags from the offsets of the layout that fitted. Each decoder clamps len
 * to the frame's size and leaves out untouched when it returns false.
 */
#include "client/net/dialog_decoders.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "client/net/frame_fields.h"

namespace tavrin::net {

namespace {

// The body of a 0x30 dialog from `p` on; true when it fitted.
bool readDialogBody(const Bytes& frame, std::size_t len, std::size_t p, DialogPrompt& d) {
  PacketCursor c = cursorAt(frame, len, p);
  d.text = c.readStr16();
  // The fields are cleared because the same record is read a second time at the other offset when
  // the first try overflows; without this, options pushed by the failed try would remain.
  d.options.clear();
  d.replyTag.clear();
  d.defaultText.clear();
  d.maxLength = 0;
  // Kind 1 carries only the text; kind 2 adds a counted list of options, kind 4 a reply tag, a
  // length limit and a default text.
  if (d.kind == 2) {
    const std::size_t count = c.readU8();
    for (std::size_t i = 0; i < count && !c.overflow; ++i) d.options.push_back(c.readStr8());
  } else if (d.kind == 4) {
    d.replyTag = c.readStr8();
    d.maxLength = c.readU8();
    const std::size_t n = c.readU8();
    d.defaultText = c.readBytes(n);
  }
  return !c.overflow;
}

// One layout of an input prompt; true when it fitted.
bool readPromptLayout(const Bytes& frame, std::size_t len, std::size_t portraitAt, std::size_t colourAt,
                      std::size_t textAt, DialogPrompt& d) {
  if (len < portraitAt + 2 || len < colourAt + 1) return false;
  const FrameFields f(frame, len);
  d.portrait = f.u16(portraitAt);
  d.portraitColour = f.u8(colourAt);
  PacketCursor c = cursorAt(frame, len, textAt);
  d.text = c.readStr16();
  const std::size_t n = c.readU8();
  c.readU8();  // not used
  d.replyTag = c.readBytes(n);
  const std::uint16_t maxLength = c.readU16();
  if (c.overflow) return false;
  // Limits above 255 are clamped to fit the byte field: 300 becomes 255.
  d.maxLength = static_cast<std::uint8_t>(std::min<std::uint16_t>(maxLength, 255));
  // Only the trailer may follow, and the trailer is not part of the body.
  return c.remaining() == 0;
}

// The body of a menu from `p` on; true when it fitted.
bool readMenuBody(const Bytes& frame, std::size_t len, std::size_t p, DialogMenu& m) {
  PacketCursor c = cursorAt(frame, len, p);
  m.text = c.readStr16();
  c.readU16();  // not used
  m.entries.clear();
  if (m.kind == 4) {
    const std::size_t count = c.readU8();
    for (std::size_t i = 0; i < count && !c.overflow; ++i) {
      MenuEntry e;
      e.slot = c.readU8();
      m.entries.push_back(std::move(e));
    }
  } else {
    const std::size_t count = c.readU16();
    for (std::size_t i = 0; i < count && !c.overflow; ++i) {
      MenuEntry e;
      const std::uint16_t icon = c.readU16();
      // Icon values from 0xC000 up lose that base: 0xC012 becomes 0x12, while 0x0100 stays as it
      // is.
      e.icon = icon >= 0xC000 ? icon - 0xC000 : icon;
      e.colour = c.readU8();
      e.value = c.readU32();
      e.name = c.readStr8();
      e.text = c.readStr8();
      m.entries.push_back(std::move(e));
    }
  }
  return !c.overflow;
}

}  // namespace

bool decodeDialog(const Bytes& frame, std::size_t len, DialogPrompt& out) {
  len = std::min(len, frame.size());
  if (len <= 23) return false;
  const std::uint8_t opcode = frame[3];
  if (opcode == 0x2F) {
    if (frame[5] == 3 && frame[6] == 3) return decodeInputPrompt(frame, len, out);
    return false;
  }
  if (opcode != 0x30 || len <= 27) return false;
  const std::uint8_t k = frame[6];
  if (k != 1 && k != 2 && k != 4) return false;
  DialogPrompt d;
  d.kind = k;
  d.dialogId = FrameFields(frame, len).u32(7);
  d.tagByte = frame[11];
  // Kind 4, or a byte 12 of 1, makes the body at 26 the first guess; otherwise 66 is tried first.
  const bool shortFirst = k == 4 || frame[12] == 1;
  std::size_t p = shortFirst ? 26 : 66;
  if (!readDialogBody(frame, len, p, d)) {
    p = shortFirst ? 66 : 26;
    if (!readDialogBody(frame, len, p, d)) return false;
  }
  // The fields outside the body move with the layout: portrait and colour at 13 and 15 for the
  // short one, 55 and 59 for the long one, and the previous and next flags shift by 40; each is
  // read only when len reaches it and otherwise keeps its default.
  const std::size_t shift = p == 26 ? 0 : 40;
  const std::size_t portraitAt = shift == 0 ? 13 : 55;
  const std::size_t colourAt = shift == 0 ? 15 : 59;
  if (len >= portraitAt + 2) d.portrait = FrameFields(frame, len).u16(portraitAt);
  if (len >= colourAt + 1) d.portraitColour = frame[colourAt];
  if (len >= 25 + shift) d.hasPrevious = frame[24 + shift] != 0;
  if (len >= 26 + shift) d.hasNext = frame[25 + shift] != 0;
  out = std::move(d);
  return true;
}

bool decodeInputPrompt(const Bytes& frame, std::size_t len, DialogPrompt& out) {
  len = std::min(len, frame.size());
  if (len <= 23 || frame[3] != 0x2F || frame[5] != 3 || frame[6] != 3) return false;
  DialogPrompt d;
  d.kind = 3;
  d.dialogId = FrameFields(frame, len).u32(7);
  d.tagByte = frame[11];
  // The short layout is tried first only when bytes 12 and 16 are 1 and bytes 17 to 19 repeat
  // bytes 13 to 15.
  const bool shortFirst = frame[12] == 1 && frame[16] == 1 && frame[17] == frame[13] &&
                          frame[18] == frame[14] && frame[19] == frame[15];
  // readPromptLayout accepts a layout only when its body ends exactly at len, which is what lets
  // the fallback choose between the two.
  const bool fitted = shortFirst
                          ? readPromptLayout(frame, len, 13, 15, 20, d) || readPromptLayout(frame, len, 55, 57, 58, d)
                          : readPromptLayout(frame, len, 55, 57, 58, d) || readPromptLayout(frame, len, 13, 15, 20, d);
  if (!fitted) return false;
  out = std::move(d);
  return true;
}

bool decodeMenu(const Bytes& frame, std::size_t len, DialogMenu& out) {
  len = std::min(len, frame.size());
  if (len <= 21 || frame[3] != 0x2F) return false;
  const std::uint8_t k = frame[6];
  if (k != 2 && k != 4) return false;
  DialogMenu m;
  m.kind = k;
  m.menuId = FrameFields(frame, len).u32(7);
  m.tagByte = frame[11];
  const bool shortFirst = frame[12] == 1;
  std::size_t p = shortFirst ? 20 : 60;
  if (!readMenuBody(frame, len, p, m)) {
    p = shortFirst ? 60 : 20;
    if (!readMenuBody(frame, len, p, m)) return false;
  }
  if (p == 20) {
    m.portrait = FrameFields(frame, len).u16(13);
    m.portraitColour = frame[15];
  } else {
    m.portrait = 0;
    m.portraitColour = 0;
    m.tagByte = 0;
  }
  out = std::move(m);
  return true;
}

bool isValidWebLink(const std::string& url) {
  if (url.empty() || url.size() > kMaxWebLinkLength) return false;
  for (const char ch : url) {
    const auto b = static_cast<unsigned char>(ch);
    // Control bytes, space and DEL make the link invalid; bytes of 0x80 and above pass.
    if (b < 0x21 || b == 0x7F) return false;
  }
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(),
                 [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
  if (head.rfind("https://", 0) == 0) return url.size() > 8;
  if (head.rfind("http://", 0) == 0) return url.size() > 7;
  return false;
}

bool decodeWebLink(const Bytes& frame, std::size_t len, WebLink& out) {
  len = std::min(len, frame.size());
  if (len <= 7 || frame[3] != 0x66) return false;
  const std::size_t n = FrameFields(frame, len).u16(6);
  // The url starts at byte 8 after a two-byte length at 6; a length reaching past len refuses the
  // frame, so len 20 allows at most 12 bytes.
  if (n + 8 > len) return false;
  WebLink link;
  link.kind = frame[5];
  link.url.assign(reinterpret_cast<const char*>(frame.data() + 8), n);
  // An invalid url is still returned, with valid false, so the call succeeds and the caller
  // decides from the flag.
  link.valid = isValidWebLink(link.url);
  out = std::move(link);
  return true;
}

}  // namespace tavrin::net
