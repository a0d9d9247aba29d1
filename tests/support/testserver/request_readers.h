// The map server's side of the client's composite requests: each reader
// takes the body of one request (MapRequest::body(), bytes 5 up to the
// trailer) and gives the plain record, or nothing when the body is not one
// the client can send: too short, a byte left over, a reserved byte that is
// not zero, a length or id outside the client's limits. Readers never read
// past the body, whatever it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/net/packet_frame.h"

namespace tavrin::test {

using net::Bytes;

// One board or mail sub-request of the envelope (opcode 0x3B). Only the
// fields of the sub-request are set; the others keep their defaults.
struct BoardRequest {
  // 1 board list, 2 post or mail list, 3 read, 4 write a post, 5 delete,
  // 6 send a letter, 9 open the mailbox.
  std::uint8_t sub = 0;
  std::uint16_t board = 0;  // subs 2-5; board 0 is the mailbox (and 6 always carries 0)
  std::uint16_t post = 0;   // subs 3 and 5: the post or letter
  bool fromStart = false;   // sub 2: the list from its start (0x7F) or the part after (0)
  std::string subject;      // subs 4 and 6
  std::string text;         // subs 4 and 6
  std::string recipient;    // sub 6
  std::uint8_t mailFlag = 0;  // sub 6: the byte after the text

  // A request about the mailbox rather than a board: sub 6 or 9, or a list,
  // read or delete on board 0.
  bool mail() const {
    return sub == 6 || sub == 9 || ((sub == 2 || sub == 3 || sub == 5) && board == 0);
  }
};
std::optional<BoardRequest> readBoardRequest(const Bytes& body);

// The answer to a dialog of kind 1, 2 or 4 (opcode 0x3A).
struct DialogAnswer {
  std::uint8_t kind = 0;
  std::uint32_t dialogId = 0;
  std::uint8_t button = 0;  // 0 back, 1 close, 2 next or confirm
  std::uint8_t choice = 0;  // kind 2: the chosen option's position + 1, 0 for none
  std::string input;        // kind 4: the text typed (at most 79 bytes)
};
std::optional<DialogAnswer> readDialogAnswer(const Bytes& body);

// The answers of opcode 0x39: an input prompt answered with its confirm
// button, a goods menu entry chosen by name, a slot menu entry chosen by
// slot, or eight zero bytes (a prompt or menu closed, or an input prompt the
// client could not read, cancelled).
struct MenuAnswer {
  enum class Form { Closed, Prompt, Goods, Slot };
  Form form = Form::Closed;
  std::string tag;        // Prompt: the prompt's reply tag, sent back
  std::string input;      // Prompt: the text typed
  std::string name;       // Goods: the entry's name (1 .. 254 bytes)
  std::uint8_t slot = 0;  // Slot: the entry's slot (1 .. 255)
};
std::optional<MenuAnswer> readMenuAnswer(const Bytes& body);

// The text of an editable paper (opcode 0x23).
struct PaperAnswer {
  std::uint8_t paperId = 0;  // below 52
  std::string text;          // at most 299 bytes, may be empty
};
std::optional<PaperAnswer> readPaperText(const Bytes& body);

// One record of an item creation offer (opcode 0x6B), in the order sent.
struct CreationEntry {
  std::uint8_t slot = 0;                 // 1 .. 255
  std::optional<std::uint8_t> count;     // absent for a countless item; never 0
};
// Whether the item in an inventory slot is sent without a count byte; the
// body alone cannot tell, the server knows it from its inventory.
using CountlessSlot = std::function<bool(std::uint8_t slot)>;
// 1 .. 10 records.
std::optional<std::vector<CreationEntry>> readCreationOffer(const Bytes& body,
                                                            const CountlessSlot& countless);
// For an offer whose records all carry a count or all carry none (told by
// the body's length); nothing when the body could be either mix.
std::optional<std::vector<CreationEntry>> readCreationOffer(const Bytes& body);

}  // namespace tavrin::test
