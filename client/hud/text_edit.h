// Editing UTF-8 text held in a std::string with byte positions: character
// steps, caret snapping, selections, word bounds, the two sanitizers of typed
// or pasted text and insertion into one-line and multi-line fields. No
// operation splits a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/hud/text_caret.h"
#include "client/render/draw_geometry.h"  // textPrefixWidth, fieldScrollX
#include "client/render/font.h"
#include "client/render/text_layout.h"

namespace tavrin {

// A byte that continues a UTF-8 character (0x80..0xBF).
inline bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Start of the character after the one at `pos`; the size for pos >= size.
std::size_t nextCharPos(const std::string& text, std::size_t pos);
// Start of the character that ends at min(pos, size); 0 for pos 0.
std::size_t prevCharPos(const std::string& text, std::size_t pos);

// Caret and anchor beyond the text go to its end; inside a character they
// go back to its start. An anchor of kNoAnchor stays.
void snapCaret(const std::string& text, TextCaret& caret);
void snapCaret(const std::string& text, WrappedText& wrapped);

// A selection: an anchor that is set, differs from the caret and lies
// within the text. [begin, end) are its bytes, cut to the text size.
bool hasSelection(const std::string& text, std::uint64_t caret, std::uint64_t anchor);
struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const ByteRange&) const = default;
};
ByteRange selectionRange(const std::string& text, std::uint64_t caret, std::uint64_t anchor);

// Erases the selection (caret to its lower end, no anchor); false when
// there is none and nothing changed.
bool deleteSelection(std::string& text, TextCaret& caret);
bool deleteSelection(std::string& text, WrappedText& wrapped);

// The word (or run of spaces and punctuation) around `pos` for a double
// click; {pos, pos} for an empty text or a newline.
ByteRange wordBoundsAt(const std::string& text, std::size_t pos);

// Bytes of 32 and above, at most 96 of them, whole characters only.
std::string sanitizeLine(const std::string& in);
// Typed or pasted text made safe for a field: line breaks (CR LF, CR, LF)
// become "\n" or are dropped, TAB becomes a space, other control bytes and
// DEL go; stops at the first piece that would pass maxBytes.
std::string sanitizeText(const std::string& in, bool keepNewlines, std::size_t maxBytes);

// Typed text into a one-line field of at most maxBytes bytes.
void insertFieldText(std::string& text, TextCaret& caret, const std::string& typed, std::size_t maxBytes);
// Text into a multi-line field of at most maxBytes bytes.
void insertAreaText(std::string& text, WrappedText& wrapped, const std::string& insert, std::size_t maxBytes);

}  // namespace tavrin
