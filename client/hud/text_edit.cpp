/*
 * Byte-position editing of UTF-8 strings. Every step or cut is widened or narrowed to whole
 * characters by skipping continuation bytes. Carets are snapped before an edit, and an existing
 * selection is erased before text goes in. The two sanitizers filter control bytes and stop at a
 * byte limit without splitting a character. The insert functions for one-line and multi-line
 * fields run these steps in that order.
 */
#include "client/hud/text_edit.h"

#include <algorithm>

namespace tavrin {
namespace {

// The cast to unsigned char makes comparisons against 0x80 and above give the same result whether
// plain char is signed or not.
unsigned char byteAt(const std::string& text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

// Length of the piece starting at `i`: the lead byte and the continuation
// bytes after it (a stray continuation byte leads a piece of its own).
std::size_t pieceLength(const std::string& text, std::size_t i) {
  // The caller must pass i < text.size(). The lead byte itself is not checked, so any continuation
  // bytes that follow i join its piece.
  std::size_t end = i + 1;
  while (end < text.size() && isContinuationByte(byteAt(text, end))) ++end;
  return end - i;
}

template <typename Record>
void snapRecord(const std::string& text, Record& r) {
  // A position equal to the size is already valid and stays. Only a position strictly inside the
  // text that falls on a continuation byte moves back. Example: in "a" followed by "é" (bytes 61
  // C3 A9), position 2 snaps to 1.
  const auto snapOne = [&text](std::uint64_t& pos) {
    if (pos > text.size()) {
      pos = text.size();
      return;
    }
    while (pos > 0 && pos < text.size() && isContinuationByte(byteAt(text, static_cast<std::size_t>(pos)))) --pos;
  };
  snapOne(r.caret);
  // The anchor is skipped when unset. kNoAnchor is above every size, so the clamp in snapOne would
  // otherwise turn it into a real anchor at the end and create a selection.
  if (r.anchor != kNoAnchor) snapOne(r.anchor);
}

template <typename Record>
bool deleteRecordSelection(std::string& text, Record& r) {
  if (!hasSelection(text, r.caret, r.anchor)) return false;
  const ByteRange range = selectionRange(text, r.caret, r.anchor);
  // range comes from selectionRange, so both ends are already cut to the text size before the
  // erase.
  text.erase(range.begin, range.end - range.begin);
  r.caret = range.begin;
  r.anchor = kNoAnchor;
  return true;
}

// Every byte of 0x80 or above counts as a word byte, so any non-ASCII character joins the word
// around it.
bool isWordByte(unsigned char c) {
  return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::size_t nextCharPos(const std::string& text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  return pos + pieceLength(text, pos);
}

// Example: in "aé" (3 bytes), position 3 steps back over A9 and lands on 1, the start of "é".
std::size_t prevCharPos(const std::string& text, std::size_t pos) {
  std::size_t p = std::min(pos, text.size());
  if (p == 0) return 0;
  --p;
  while (p > 0 && isContinuationByte(byteAt(text, p))) --p;
  return p;
}

void snapCaret(const std::string& text, TextCaret& caret) { snapRecord(text, caret); }
void snapCaret(const std::string& text, WrappedText& wrapped) { snapRecord(text, wrapped); }

bool hasSelection(const std::string& text, std::uint64_t caret, std::uint64_t anchor) {
  // anchor <= size also rejects kNoAnchor, because that value is the largest uint64_t.
  return anchor != kNoAnchor && anchor != caret && anchor <= text.size();
}

ByteRange selectionRange(const std::string& text, std::uint64_t caret, std::uint64_t anchor) {
  const std::uint64_t size = text.size();
  // Both ends are cut to the size, so a caret left beyond the text still gives a range that lies
  // inside the text.
  const std::uint64_t lo = std::min(std::min(caret, anchor), size);
  const std::uint64_t hi = std::min(std::max(caret, anchor), size);
  return {static_cast<std::size_t>(lo), static_cast<std::size_t>(hi)};
}

bool deleteSelection(std::string& text, TextCaret& caret) { return deleteRecordSelection(text, caret); }
bool deleteSelection(std::string& text, WrappedText& wrapped) { return deleteRecordSelection(text, wrapped); }

// A position at or beyond the end uses the last character, so a double click after the text picks
// the last word. Example: in "ab, cd", position 1 gives {0,2}, and position 2 (a comma) gives the
// non-word run ", " as {2,4}.
ByteRange wordBoundsAt(const std::string& text, std::size_t pos) {
  if (text.empty()) return {pos, pos};
  if (pos >= text.size()) {
    pos = prevCharPos(text, text.size());
  } else {
    while (pos > 0 && isContinuationByte(byteAt(text, pos))) --pos;
  }
  // A newline is never part of a run, and the scans in both directions stop at one.
  if (text[pos] == '\n') return {pos, pos};
  const bool word = isWordByte(byteAt(text, pos));
  std::size_t begin = pos;
  while (begin > 0) {
    const std::size_t prev = prevCharPos(text, begin);
    if (text[prev] == '\n' || isWordByte(byteAt(text, prev)) != word) break;
    begin = prev;
  }
  std::size_t end = pos;
  while (end < text.size() && text[end] != '\n' && isWordByte(byteAt(text, end)) == word) {
    end = nextCharPos(text, end);
  }
  return {begin, end};
}

// Every byte below 32 is dropped, newlines included. Copying stops at the first whole character
// that would pass 96 bytes, so no character is cut in half.
std::string sanitizeLine(const std::string& in) {
  constexpr std::size_t kLimit = 96;
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    if (byteAt(in, i) < 32) {
      ++i;
      continue;
    }
    const std::size_t len = pieceLength(in, i);
    if (out.size() + len > kLimit) break;
    out.append(in, i, len);
    i += len;
  }
  return out;
}

std::string sanitizeText(const std::string& in, bool keepNewlines, std::size_t maxBytes) {
  std::string out;
  if (maxBytes == 0) return out;
  std::size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = byteAt(in, i);
    if (c == '\r' || c == '\n') {
      // CR LF is taken as one break. Example: "a\r\nb" gives "a\nb" with keepNewlines set and "ab"
      // without it.
      i += (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ? 2 : 1;
      if (!keepNewlines) continue;
      if (out.size() + 1 > maxBytes) break;
      out += '\n';
      continue;
    }
    if (c == '\t') {
      if (out.size() + 1 > maxBytes) break;
      out += ' ';
      ++i;
      continue;
    }
    if (c < 32 || c == 127) {
      ++i;
      continue;
    }
    const std::size_t len = pieceLength(in, i);
    if (out.size() + len > maxBytes) break;
    out.append(in, i, len);
    i += len;
  }
  return out;
}

// The filter works byte by byte: TAB and newlines are dropped here, not turned into spaces. If
// nothing printable is left, the function returns before the selection is deleted, so the
// selection survives.
void insertFieldText(std::string& text, TextCaret& caret, const std::string& typed, std::size_t maxBytes) {
  snapCaret(text, caret);
  std::string kept;
  kept.reserve(typed.size());
  for (char ch : typed) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c != 127) kept += ch;
  }
  if (kept.empty()) return;
  deleteSelection(text, caret);
  // Room is measured after the selection is erased, so typing over a selection can reuse its
  // bytes.
  if (text.size() >= maxBytes) return;
  const std::size_t room = maxBytes - text.size();
  if (kept.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && isContinuationByte(byteAt(kept, cut))) --cut;
    kept.resize(cut);
  }
  if (kept.empty()) return;
  // After snapCaret and deleteSelection, the caret lies on a character boundary no later than the
  // end of the text.
  const auto at = static_cast<std::size_t>(caret.caret);
  text.insert(at, kept);
  caret.caret = at + kept.size();
  caret.anchor = kNoAnchor;
}

// Unlike insertFieldText, the selection is erased even when the inserted text sanitizes to
// nothing. That still counts as a change.
void insertAreaText(std::string& text, WrappedText& wrapped, const std::string& insert, std::size_t maxBytes) {
  snapCaret(text, wrapped);
  bool changed = deleteSelection(text, wrapped);
  if (text.size() < maxBytes) {
    const std::string clean = sanitizeText(insert, true, maxBytes - text.size());
    if (!clean.empty()) {
      const auto at = static_cast<std::size_t>(wrapped.caret);
      text.insert(at, clean);
      wrapped.caret = at + clean.size();
      wrapped.anchor = kNoAnchor;
      changed = true;
    }
  }
  if (changed) {
    // textVersion is bumped and columnValid cleared only when the text actually changed, whether
    // by deletion, by insertion, or both.
    ++wrapped.textVersion;
    wrapped.columnValid = false;
  }
}

}  // namespace tavrin
