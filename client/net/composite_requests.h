// Bodies of the requests that are put together from several texts or
// records: the board and mail sub-requests of the envelope (0x3B), the
// answers to dialogs, input prompts and menus (0x3A, 0x39), the text of an
// editable paper (0x23) and the item creation offer (0x6B).
//
// Texts are the raw bytes of the caller's strings and every length is a byte
// count; a text over its bound is cut at that many bytes, which is what the
// server reads (the windows cut at whole characters before they call). A
// builder whose arguments break a limit returns an empty vector, and the
// request is then refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/net/packet_frame.h"

namespace tavrin::net {

// One record of an item creation offer, as the creation window hands it.
struct ItemCreationOffer {
  std::int32_t slot = 0;          // inventory slot, 1 .. inventory capacity
  std::uint8_t count = 0;         // how many; 0 is sent as 1
  std::uint8_t countless = 0;     // set: the slot goes without a count byte
  std::uint8_t placedLast = 0;    // set: sent after the others, with the count 1
};

// Envelope payload 4 (write a post): 4, u16 board, byte length, subject,
// u16 length, text. Board up to 65535, subject 1 .. 52 bytes, text 1 .. 4000.
Bytes buildPostBody(std::uint32_t board, const std::string& subject, const std::string& text);
// Envelope payload `sub` (3 read, 5 delete) about one post: sub, u16 board,
// u16 post. Board and post up to 65535; board 0 is the mailbox.
Bytes buildPostRef(std::uint8_t sub, std::uint32_t board, std::uint32_t post);
// Envelope payload 6 (send a letter): 6, u16 0, byte length, recipient, byte
// length, subject, u16 length, text, flag. Recipient 1 .. 16 bytes, subject
// 1 .. 52, text 1 .. 4000.
Bytes buildMailBody(const std::string& recipient, const std::string& subject,
                    const std::string& text, std::uint8_t flag);

// The answer to a dialog of kind 1, 2 or 4 (opcode 0x3A): kind, kind, u32
// dialogId, 0, 0, button, 0, last byte, where the last byte is the choice for
// kind 2, the input's length for kind 4 (the input, cut to 79 bytes,
// follows), else 0.
Bytes buildDialogAnswer(std::uint8_t kind, std::uint32_t dialogId, std::uint8_t button,
                        std::uint8_t choice, const std::string& input);
// The answer to an input prompt (opcode 0x39): with button 2, 3, six zero
// bytes, the reply tag and the input as counted texts (each cut to 255
// bytes); with any other button, eight zero bytes.
Bytes buildPromptAnswer(std::uint8_t button, const std::string& tag, const std::string& input);
// A goods menu entry chosen by name (opcode 0x39): 2, 2, five zero bytes,
// the name as a counted text cut to 254 bytes.
Bytes buildTextMenuAnswer(const std::string& name);
// An editable paper's text (opcode 0x23): paperId, u16 length, the text cut
// to 299 bytes (an empty text goes out with length 0). paperId below 52.
Bytes buildPaperText(std::uint8_t paperId, const std::string& text);
// The item creation offer (opcode 0x6B): the number of records, then each
// record's slot byte and, unless it is countless, its count byte (1 for a
// record placed last, else the count, 0 sent as 1). The records whose
// placedLast byte is clear go first, each group in the given order. Refused
// for an empty offer, more than 10 records, or any slot outside
// 1 .. capacity.
Bytes buildItemCreationBody(const std::vector<ItemCreationOffer>& offers, int capacity);

// The bounds of the send methods.
inline constexpr std::size_t kMaxEnvelopePayload = 4200;
inline constexpr std::size_t kMaxDialogPayload = 1024;
inline constexpr std::size_t kMaxCreationRecords = 10;

}  // namespace tavrin::net
