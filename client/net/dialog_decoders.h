// Decoders of the frames that open a character's dialog: a text with buttons
// or a list of options (0x30), an input prompt (0x2F with bytes 5 and 6 both
// 3), a menu of goods or of slot numbers (0x2F with byte 6 = 2 or 4), and a
// web link (0x66).
//
// The server has sent the dialog and menu bodies in two byte layouts over
// time: each decoder tries the layout the frame announces first and falls
// back to the other one. Each reads one whole unscrambled frame (offsets from
// byte 0, the 0xAA marker; values big-endian) but never past `len`, the end
// of the frame's body: the trailing zero bytes and a derived key's salt are
// never fields. Each fills `out` afresh and returns true only when the body
// held a complete record; on false `out` is left as it was.
#pragma once

#include <cstddef>

#include "client/net/packet_cursor.h"  // frameBodyEnd
#include "client/net/packet_frame.h"
#include "client/net/window_records.h"

namespace tavrin::net {

// The longest link text counted as valid.
inline constexpr std::size_t kMaxWebLinkLength = 2048;

bool decodeDialog(const Bytes& frame, std::size_t len, DialogPrompt& out);       // 0x30, 0x2F prompts
bool decodeInputPrompt(const Bytes& frame, std::size_t len, DialogPrompt& out);  // 0x2F, bytes 5, 6 = 3
bool decodeMenu(const Bytes& frame, std::size_t len, DialogMenu& out);           // 0x2F, byte 6 = 2 or 4
bool decodeWebLink(const Bytes& frame, std::size_t len, WebLink& out);           // 0x66

// Whether a link text may be offered for opening: 1 to 2048 bytes, no
// control byte, space or DEL, and "http://" or "https://" (any case) with
// at least one byte after it.
bool isValidWebLink(const std::string& url);

}  // namespace tavrin::net
