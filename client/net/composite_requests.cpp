/*
 * Builds request bodies byte by byte: each builder checks its limits first and returns an empty
 * vector when one is broken, otherwise it appends fixed bytes, numbers through appendU16 and
 * appendU32, and texts through appendCountedText or the local two-byte-length helper. Texts with
 * an upper bound are cut to that many raw bytes.
 */
#include "client/net/composite_requests.h"

#include <algorithm>
#include <string_view>

namespace tavrin::net {

namespace {

constexpr std::uint32_t kMaxId16 = 65535;
constexpr std::size_t kSubjectMax = 52;
constexpr std::size_t kLetterTextMax = 4000;
constexpr std::size_t kRecipientMax = 16;
constexpr std::size_t kTextInputMax = 79;
constexpr std::size_t kCountedTextMax = 255;
constexpr std::size_t kMenuNameMax = 254;
constexpr std::uint8_t kPaperIds = 52;
constexpr std::size_t kPaperTextMax = 299;

// Both bounds are inclusive byte counts: with 1 .. 52, an empty subject fails and a 52-byte one
// passes.
bool lengthIn(const std::string& s, std::size_t low, std::size_t high) {
  return s.size() >= low && s.size() <= high;
}

std::string_view cut(const std::string& s, std::size_t max) {
  return std::string_view(s).substr(0, max);
}

// The length is cast to 16 bits; every caller passes a text bounded to 4000 or 299 bytes, so it
// always fits.
void appendText16(Bytes& out, std::string_view text) {
  appendU16(out, static_cast<std::uint16_t>(text.size()));
  appendBytes(out, text);
}

}  // namespace

Bytes buildPostBody(std::uint32_t board, const std::string& subject, const std::string& text) {
  if (board > kMaxId16 || !lengthIn(subject, 1, kSubjectMax) ||
      !lengthIn(text, 1, kLetterTextMax)) {
    return {};
  }
  Bytes out{4};
  appendU16(out, static_cast<std::uint16_t>(board));
  appendCountedText(out, subject);
  appendText16(out, text);
  return out;
}

Bytes buildPostRef(std::uint8_t sub, std::uint32_t board, std::uint32_t post) {
  if (board > kMaxId16 || post > kMaxId16) return {};
  Bytes out{sub};
  appendU16(out, static_cast<std::uint16_t>(board));
  appendU16(out, static_cast<std::uint16_t>(post));
  return out;
}

Bytes buildMailBody(const std::string& recipient, const std::string& subject,
                    const std::string& text, std::uint8_t flag) {
  if (!lengthIn(recipient, 1, kRecipientMax) || !lengthIn(subject, 1, kSubjectMax) ||
      !lengthIn(text, 1, kLetterTextMax)) {
    return {};
  }
  Bytes out{6, 0, 0};
  appendCountedText(out, recipient);
  appendCountedText(out, subject);
  appendText16(out, text);
  out.push_back(flag);
  return out;
}

Bytes buildDialogAnswer(std::uint8_t kind, std::uint32_t dialogId, std::uint8_t button,
                        std::uint8_t choice, const std::string& input) {
  Bytes out{kind, kind};
  appendU32(out, dialogId);
  out.insert(out.end(), {0, 0, button, 0, static_cast<std::uint8_t>(kind == 2 ? choice : 0)});
  if (kind == 4) {
    const std::string_view typed = cut(input, kTextInputMax);
    // For kind 4 the last header byte, index 10 of the eleven, is overwritten with the cut input's
    // length before the input itself is appended: a 100-byte input gives length 79.
    out[10] = static_cast<std::uint8_t>(typed.size());
    appendBytes(out, typed);
  }
  return out;
}

Bytes buildPromptAnswer(std::uint8_t button, const std::string& tag, const std::string& input) {
  Bytes out(8, 0);
  if (button != 2) return out;
  out[0] = 3;
  // With button 2 the first byte becomes 3 and the last zero is dropped, because appendCountedText
  // then writes the tag's length as byte 7, giving 3, six zeros, the counted tag and the counted
  // input.
  out.pop_back();  // byte 7 is the tag's length
  appendCountedText(out, cut(tag, kCountedTextMax));
  appendCountedText(out, cut(input, kCountedTextMax));
  return out;
}

Bytes buildTextMenuAnswer(const std::string& name) {
  Bytes out{2, 2, 0, 0, 0, 0, 0};
  appendCountedText(out, cut(name, kMenuNameMax));
  return out;
}

Bytes buildPaperText(std::uint8_t paperId, const std::string& text) {
  if (paperId >= kPaperIds) return {};
  Bytes out{paperId};
  appendText16(out, cut(text, kPaperTextMax));
  return out;
}

Bytes buildItemCreationBody(const std::vector<ItemCreationOffer>& offers, int capacity) {
  if (offers.empty() || offers.size() > kMaxCreationRecords) return {};
  std::vector<ItemCreationOffer> ordered = offers;
  std::stable_partition(ordered.begin(), ordered.end(),
                        [](const ItemCreationOffer& o) { return o.placedLast == 0; });
  Bytes out{static_cast<std::uint8_t>(ordered.size())};
  for (const ItemCreationOffer& o : ordered) {
    // A bad slot anywhere refuses the whole offer, even after earlier records were written.
    if (o.slot < 1 || o.slot > capacity) return {};
    out.push_back(static_cast<std::uint8_t>(o.slot));
    if (o.countless != 0) continue;
    // Offers {slot 5 placed last, slot 2 count 3} become 2, 2, 3, 5, 1: slot 2 goes first with its
    // count, slot 5 follows with count 1; a countless record adds only its slot byte.
    out.push_back(o.placedLast != 0 || o.count == 0 ? 1 : o.count);
  }
  return out;
}

}  // namespace tavrin::net
