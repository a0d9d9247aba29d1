// Bodies of the frames that open a character's dialog: 0x30 dialogs, 0x2F
// input prompts and menus, 0x66 web links. Each writes the record as given
// in the chosen byte layout; `announceShort` sets the bytes that make the
// client try the short layout first, so a test can also announce the layout
// the body does not use and see the client fall back. The bodies start at
// byte 5 of the frame (after opcode and sequence byte).
#pragma once

#include <cstdint>
#include <string>

#include "client/net/packet_frame.h"
#include "client/net/window_records.h"

namespace tavrin::test {

using net::Bytes;

// 0x30: the text at byte 26 (`shortLayout`) or 66.
Bytes dialogBody(const net::DialogPrompt& dialog, bool shortLayout, bool announceShort);
// 0x2F input prompt: the text at byte 20 (`shortLayout`) or 58; the maximum
// length is written as the u16 `maxLength`.
Bytes inputPromptBody(const net::DialogPrompt& prompt, std::uint16_t maxLength, bool shortLayout,
                      bool announceShort);
// 0x2F menu: the text at byte 20 (`shortLayout`) or 60.
Bytes menuBody(const net::DialogMenu& menu, bool shortLayout, bool announceShort);
// 0x66.
Bytes webLinkBody(std::uint8_t kind, const std::string& url);

}  // namespace tavrin::test
