/*
 * Turns the client's composite request bodies into plain records, each read through a PacketCursor
 * over the whole body. Each reader checks the fixed bytes and the limits as it goes. At the end,
 * exhausted() requires that no read overflowed and no byte is left over, so a short body and one
 * with trailing bytes are both refused. The creation offer can be read in two ways: one asks the
 * caller which slots carry no count, the other decides from the body's length alone.
 */
#include "tests/support/testserver/request_readers.h"

#include "client/net/packet_cursor.h"

namespace tavrin::test {

namespace {

using net::PacketCursor;

PacketCursor cursorOver(const Bytes& body) { return PacketCursor{body.data(), body.size(), 0}; }

// Every read fitted and nothing is left over.
bool exhausted(const PacketCursor& c) { return !c.overflow && c.remaining() == 0; }

// Each of the n bytes must be zero; the overflow check refuses a body that ends before n bytes
// were read.
bool zeros(PacketCursor& c, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (c.readU8() != 0) return false;
  }
  return !c.overflow;
}

bool lengthIn(const std::string& s, std::size_t low, std::size_t high) {
  return s.size() >= low && s.size() <= high;
}

constexpr std::size_t kSubjectMax = 52;
constexpr std::size_t kPostTextMax = 4000;
constexpr std::size_t kRecipientMax = 16;
constexpr std::size_t kTextInputMax = 79;
constexpr std::size_t kMenuNameMax = 254;
constexpr std::uint8_t kPaperIds = 52;
constexpr std::size_t kPaperTextMax = 299;
constexpr std::size_t kOfferMax = 10;

}  // namespace

std::optional<BoardRequest> readBoardRequest(const Bytes& body) {
  PacketCursor c = cursorOver(body);
  BoardRequest r;
  r.sub = c.readU8();
  if (c.overflow) return std::nullopt;
  // Each sub reads its own fields; subs 1 and 9 carry none, so their body is the sub byte alone.
  switch (r.sub) {
    case 1:
    case 9:
      break;
    case 2: {
      r.board = c.readU16();
      const std::uint8_t from = c.readU8();
      // Only 0 and 0x7F are accepted, and 0x7F asks for the list from its start.
      if (from != 0 && from != 0x7F) return std::nullopt;
      r.fromStart = from == 0x7F;
      break;
    }
    case 3:
    case 5:
      r.board = c.readU16();
      r.post = c.readU16();
      break;
    case 4:
      r.board = c.readU16();
      r.subject = c.readStr8();
      r.text = c.readStr16();
      if (!lengthIn(r.subject, 1, kSubjectMax) || !lengthIn(r.text, 1, kPostTextMax)) {
        return std::nullopt;
      }
      break;
    case 6:
      // A letter carries board 0 before its recipient; any other board value refuses the request.
      if (c.readU16() != 0) return std::nullopt;
      r.recipient = c.readStr8();
      r.subject = c.readStr8();
      r.text = c.readStr16();
      r.mailFlag = c.readU8();
      if (!lengthIn(r.recipient, 1, kRecipientMax) || !lengthIn(r.subject, 1, kSubjectMax) ||
          !lengthIn(r.text, 1, kPostTextMax)) {
        return std::nullopt;
      }
      break;
    default:
      return std::nullopt;
  }
  if (!exhausted(c)) return std::nullopt;
  return r;
}

std::optional<DialogAnswer> readDialogAnswer(const Bytes& body) {
  PacketCursor c = cursorOver(body);
  DialogAnswer a;
  a.kind = c.readU8();
  // The kind is sent twice, and both copies must agree.
  if (c.readU8() != a.kind || (a.kind != 1 && a.kind != 2 && a.kind != 4)) return std::nullopt;
  a.dialogId = c.readU32();
  if (!zeros(c, 2)) return std::nullopt;
  a.button = c.readU8();
  if (!zeros(c, 1)) return std::nullopt;
  // This last byte is the input length for kind 4 (at most 79, followed by that many bytes), the
  // choice for kind 2, and must be zero for kind 1.
  const std::uint8_t last = c.readU8();
  if (a.kind == 4) {
    if (last > kTextInputMax) return std::nullopt;
    a.input = c.readBytes(last);
  } else if (a.kind == 2) {
    a.choice = last;
  } else if (last != 0) {
    return std::nullopt;
  }
  if (!exhausted(c)) return std::nullopt;
  return a;
}

std::optional<MenuAnswer> readMenuAnswer(const Bytes& body) {
  PacketCursor c = cursorOver(body);
  const std::uint8_t first = c.readU8();
  const std::uint8_t second = c.readU8();
  // The header is eight bytes: two form bytes, five zeros, and a byte whose meaning depends on the
  // form.
  if (!zeros(c, 5)) return std::nullopt;
  const std::uint8_t seventh = c.readU8();
  if (c.overflow) return std::nullopt;
  MenuAnswer a;
  // Closed needs all eight bytes zero and nothing after them. For a prompt, the last header byte
  // is its tag length, followed by a length-prefixed input. Goods give a name length of 1..254,
  // and a slot menu gives the slot itself.
  if (first == 0 && second == 0 && seventh == 0) {
    a.form = MenuAnswer::Form::Closed;
  } else if (first == 3 && second == 0) {
    a.form = MenuAnswer::Form::Prompt;
    a.tag = c.readBytes(seventh);
    a.input = c.readStr8();
  } else if (first == 2 && second == 2) {
    a.form = MenuAnswer::Form::Goods;
    if (seventh == 0 || seventh > kMenuNameMax) return std::nullopt;
    a.name = c.readBytes(seventh);
  } else if (first == 4 && second == 4) {
    a.form = MenuAnswer::Form::Slot;
    if (seventh == 0) return std::nullopt;
    a.slot = seventh;
  } else {
    return std::nullopt;
  }
  if (!exhausted(c)) return std::nullopt;
  return a;
}

std::optional<PaperAnswer> readPaperText(const Bytes& body) {
  PacketCursor c = cursorOver(body);
  PaperAnswer p;
  p.paperId = c.readU8();
  p.text = c.readStr16();
  // The id and length checks come after the reads, because the cursor's overflow flag already
  // covers a body too short for them.
  if (!exhausted(c) || p.paperId >= kPaperIds || p.text.size() > kPaperTextMax) {
    return std::nullopt;
  }
  return p;
}

std::optional<std::vector<CreationEntry>> readCreationOffer(const Bytes& body,
                                                            const CountlessSlot& countless) {
  PacketCursor c = cursorOver(body);
  const std::size_t records = c.readU8();
  if (c.overflow || records == 0 || records > kOfferMax) return std::nullopt;
  std::vector<CreationEntry> entries;
  for (std::size_t i = 0; i < records; ++i) {
    CreationEntry e;
    e.slot = c.readU8();
    if (c.overflow || e.slot == 0) return std::nullopt;
    // An empty countless function means every record carries a count byte.
    if (!countless || !countless(e.slot)) {
      const std::uint8_t count = c.readU8();
      if (c.overflow || count == 0) return std::nullopt;
      e.count = count;
    }
    entries.push_back(e);
  }
  if (!exhausted(c)) return std::nullopt;
  return entries;
}

std::optional<std::vector<CreationEntry>> readCreationOffer(const Bytes& body) {
  if (body.empty()) return std::nullopt;
  const std::size_t records = body[0];
  // The length decides the form: 3 records in 4 bytes are all countless, and in 7 bytes all
  // counted; any other length is refused. With 0 records both tests see a 1-byte body, and the
  // first one passes it on to be refused as empty.
  if (body.size() == 1 + records) return readCreationOffer(body, [](std::uint8_t) { return true; });
  if (body.size() == 1 + 2 * records) {
    return readCreationOffer(body, [](std::uint8_t) { return false; });
  }
  return std::nullopt;
}

}  // namespace tavrin::test
