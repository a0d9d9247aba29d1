// The frames that open a character's dialog: 0x30 dialogs, 0x2F input
// prompts and menus, 0x66 web links. The first input byte picks the decoder
// (its value modulo 4) and whether the frame carries a derived key's salt
// after its three zero bytes (bit 7); the rest is the body. Each frame is
// decoded twice, once with a trailer of zero bytes and once with a trailer of
// 0xFF bytes: the results must agree, since the trailer is never read. A
// refused frame must leave the record as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/dialog_decoders.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/window_frame_fuzz.h"
#include "tests/support/testserver/dialog_frames.h"

namespace tavrin::fuzz {

namespace {

using net::Bytes;

constexpr std::uint8_t kOpcodes[4] = {0x30, 0x2F, 0x2F, 0x66};


std::string dump(const net::DialogPrompt& r) {
  std::string s = std::to_string(r.kind) + "," + std::to_string(r.dialogId) + "," + std::to_string(r.tagByte) +
                  "," + std::to_string(r.portrait) + "," + std::to_string(r.portraitColour) + "," +
                  std::to_string(r.hasPrevious) + std::to_string(r.hasNext) + "," + r.text + "|";
  for (const std::string& o : r.options) s += o + "|";
  return s + r.replyTag + "," + r.defaultText + "," + std::to_string(r.maxLength);
}
std::string dump(const net::DialogMenu& r) {
  std::string s = std::to_string(r.kind) + "," + std::to_string(r.menuId) + "," + std::to_string(r.tagByte) + "," +
                  std::to_string(r.portrait) + "," + std::to_string(r.portraitColour) + "," + r.text + "|";
  for (const net::MenuEntry& e : r.entries) {
    s += std::to_string(e.icon) + "," + std::to_string(e.colour) + "," + std::to_string(e.value) + "," + e.name +
         "," + e.text + "," + std::to_string(e.slot) + "|";
  }
  return s;
}
std::string dump(const net::WebLink& r) { return std::to_string(r.kind) + std::to_string(r.valid) + r.url; }

template <typename Record, typename Decode>
std::string decodeBoth(Decode decode, std::uint8_t opcode, const std::uint8_t* body, std::size_t size, bool salted,
                       const Record& sentinel, bool& decoded) {
  const auto same = [](const Record& x, const Record& y) { return dump(x) == dump(y); };
  return dump(decodeBothTrailers(decode, same, opcode, body, size, salted, sentinel, decoded));
}

}  // namespace

int fuzzDialogFrames(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > net::kMaxFrameBody - 6) return 0;
  const int which = data[0] % 4;
  const bool salted = (data[0] & 0x80) != 0;
  const std::uint8_t* body = data + 1;
  const std::size_t n = size - 1;
  const std::uint8_t opcode = kOpcodes[which];
  bool ok = false;
  std::string out;
  switch (which) {
    case 0:
    case 1: {
      net::DialogPrompt sentinel;
      sentinel.text = "sentinel";
      out = decodeBoth(net::decodeDialog, opcode, body, n, salted, sentinel, ok);
      break;
    }
    case 2: {
      net::DialogMenu sentinel;
      sentinel.text = "sentinel";
      out = decodeBoth(net::decodeMenu, opcode, body, n, salted, sentinel, ok);
      break;
    }
    default: {
      net::WebLink sentinel{7, "sentinel", false};
      out = decodeBoth(net::decodeWebLink, opcode, body, n, salted, sentinel, ok);
      if (ok) {
        net::WebLink link;
        const Bytes frame = windowFrame(opcode, body, n, salted, 0);
        net::decodeWebLink(frame, net::frameBodyEnd(frame, salted), link);
        fuzzCheck(!link.valid || (link.url.size() <= net::kMaxWebLinkLength && link.url.size() > 7),
                  "a valid link out of range");
      }
      break;
    }
  }
  fuzzConsume(out.size() + (ok ? 1 : 0));
  return 0;
}

FuzzSeeds dialogFramesSeeds() {
  net::DialogPrompt options;
  options.kind = 2;
  options.dialogId = 5;
  options.text = "Pick one.";
  options.options = {"Buy", "Sell"};
  net::DialogPrompt input;
  input.kind = 4;
  input.text = "Your name?";
  input.replyTag = "name";
  input.defaultText = "Alda";
  input.maxLength = 12;
  net::DialogPrompt prompt;
  prompt.kind = 3;
  prompt.text = "How many?";
  prompt.replyTag = "count";
  net::DialogMenu goods;
  goods.kind = 2;
  goods.text = "Buy?";
  goods.entries = {{1, 2, 300, "Apple", "Sweet", 0}};
  net::DialogMenu slots;
  slots.kind = 4;
  slots.text = "Which?";
  slots.entries.resize(3);
  const std::vector<std::pair<int, Bytes>> bodies = {
      {0, test::dialogBody(options, true, true)},
      {0, test::dialogBody(options, false, false)},
      {0, test::dialogBody(input, true, false)},
      {1, test::inputPromptBody(prompt, 12, true, true)},
      {1, test::inputPromptBody(prompt, 12, false, false)},
      {2, test::menuBody(goods, true, true)},
      {2, test::menuBody(slots, false, false)},
      {3, test::webLinkBody(1, "https://example.org/")},
  };
  return windowFrameSeeds(bodies);
}

}  // namespace tavrin::fuzz
