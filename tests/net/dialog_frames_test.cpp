// The frames that open a character's dialog (0x30 dialogs, 0x2F input
// prompts and menus, 0x66 web links) through the dispatcher: each decoded
// record and its counter, the layout fallbacks, and that a malformed or cut
// frame changes nothing and bumps no counter. Every case runs with a plain
// frame and with a derived key, whose trailer (three zero bytes and three
// salt bytes) is the longest.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "client/net/dialog_decoders.h"
#include "client/net/game_session.h"
#include "client/net/packet_cipher.h"
#include "tests/net/keyed_frames_test.h"
#include "tests/support/testserver/dialog_frames.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::net {
namespace {

// Records as text, so that a difference shows the field.
std::string dump(const DialogPrompt& r) {
  std::ostringstream s;
  s << r.kind << "," << r.dialogId << "," << int{r.tagByte} << "," << r.portrait << "," << int{r.portraitColour}
    << "," << r.hasPrevious << r.hasNext << "," << r.text << "|";
  for (const std::string& o : r.options) s << o << "|";
  s << r.replyTag << "," << r.defaultText << "," << int{r.maxLength};
  return s.str();
}
std::string dump(const DialogMenu& r) {
  std::ostringstream s;
  s << r.kind << "," << r.menuId << "," << int{r.tagByte} << "," << r.portrait << "," << int{r.portraitColour}
    << "," << r.text << "|";
  for (const MenuEntry& e : r.entries) {
    s << e.icon << "," << int{e.colour} << "," << e.value << "," << e.name << "," << e.text << ","
      << int{e.slot} << "|";
  }
  return s.str();
}
std::string dump(const WebLink& r) {
  std::ostringstream s;
  s << r.kind << "," << r.valid << "," << r.url;
  return s.str();
}

std::string dumpAll(const GameSession& s) {
  std::ostringstream out;
  out << s.dialogCounter << dump(s.dialog) << "#" << s.menuCounter << dump(s.menu) << "#" << s.webLinkCounter
      << dump(s.webLink);
  return out.str();
}

std::string text(std::size_t n, char c = 't') { return std::string(n, c); }

DialogPrompt buttons() {
  DialogPrompt d;
  d.kind = 1;
  d.dialogId = 0xDEADBEEF;
  d.tagByte = 9;
  d.portrait = 0x1234;
  d.portraitColour = 7;
  d.hasPrevious = true;
  d.text = "Welcome, traveller.";
  return d;
}

DialogPrompt options() {
  DialogPrompt d = buttons();
  d.kind = 2;
  d.hasPrevious = false;
  d.hasNext = true;
  d.options = {"Buy", "", text(255, 'o')};
  return d;
}

DialogPrompt textInput() {
  DialogPrompt d = buttons();
  d.kind = 4;
  d.replyTag = text(255, 'r');
  d.defaultText = "Alda";
  d.maxLength = 79;
  return d;
}

DialogPrompt inputPrompt() {
  DialogPrompt d;
  d.kind = 3;
  d.dialogId = 77;
  d.tagByte = 3;
  d.portrait = 0x0102;
  d.portraitColour = 4;
  d.text = "How many?";
  d.replyTag = "count";
  d.maxLength = 12;
  return d;
}

DialogMenu goods() {
  DialogMenu m;
  m.kind = 2;
  m.menuId = 0x01020304;
  m.tagByte = 5;
  m.portrait = 0x0A0B;
  m.portraitColour = 2;
  m.text = "What will you buy?";
  m.entries = {{0, 1, 0xFFFFFFFF, "Apple", "Sweet", 0}, {0x3FFF, 255, 0, text(255, 'n'), text(255, 'x'), 0}};
  return m;
}

DialogMenu slots() {
  DialogMenu m = goods();
  m.kind = 4;
  m.entries.clear();
  for (int s : {1, 0, 255}) {
    MenuEntry e;
    e.slot = static_cast<std::uint8_t>(s);
    m.entries.push_back(e);
  }
  return m;
}

// What the long menu layout keeps: no picture and no tag byte.
DialogMenu withoutPicture(DialogMenu m) {
  m.portrait = 0;
  m.portraitColour = 0;
  m.tagByte = 0;
  return m;
}

struct FrameCase {
  std::string label;
  std::uint8_t opcode;
  Bytes body;
  std::string expected;
  std::function<std::string(const GameSession&)> record;
  int GameSession::*counter;
  // A long-layout body cut short leaves the zero bytes where the short
  // layout keeps its text: that reads as a complete short-layout record of
  // its own, so such cases are not cut.
  bool longLayout = false;
};

FrameCase longLayout(FrameCase c) {
  c.longLayout = true;
  return c;
}

FrameCase dialogCase(const std::string& label, std::uint8_t opcode, Bytes body, const DialogPrompt& expected) {
  return {label, opcode, std::move(body), dump(expected), [](const GameSession& s) { return dump(s.dialog); },
          &GameSession::dialogCounter};
}
FrameCase menuCase(const std::string& label, Bytes body, const DialogMenu& expected) {
  return {label, 0x2F, std::move(body), dump(expected), [](const GameSession& s) { return dump(s.menu); },
          &GameSession::menuCounter};
}
FrameCase linkCase(const std::string& label, std::uint8_t kind, const std::string& url, bool valid) {
  return {label, 0x66, test::webLinkBody(kind, url), dump(WebLink{kind, url, valid}),
          [](const GameSession& s) { return dump(s.webLink); }, &GameSession::webLinkCounter};
}

std::vector<FrameCase> wellFormedCases() {
  using test::dialogBody;
  using test::inputPromptBody;
  using test::menuBody;
  DialogPrompt longText = buttons();
  longText.text = text(4000);
  DialogPrompt capped = inputPrompt();
  capped.maxLength = 255;
  DialogPrompt emptyPrompt = inputPrompt();
  emptyPrompt.text.clear();
  emptyPrompt.replyTag = text(255, 'r');
  DialogMenu empty = goods();
  empty.entries.clear();
  return {
      dialogCase("buttons, short layout", 0x30, dialogBody(buttons(), true, true), buttons()),
      longLayout(dialogCase("buttons, long layout", 0x30, dialogBody(buttons(), false, false), buttons())),
      // Announced long, but the body is too short for it: the short one fits.
      dialogCase("buttons, long announced, short sent", 0x30, dialogBody(buttons(), true, false), buttons()),
      longLayout(dialogCase("buttons, long text", 0x30, dialogBody(longText, false, false), longText)),
      dialogCase("options, short layout", 0x30, dialogBody(options(), true, true), options()),
      longLayout(dialogCase("options, long layout", 0x30, dialogBody(options(), false, false), options())),
      dialogCase("text input", 0x30, dialogBody(textInput(), true, false), textInput()),
      dialogCase("input prompt, short layout", 0x2F, inputPromptBody(inputPrompt(), 12, true, true), inputPrompt()),
      longLayout(dialogCase("input prompt, long layout", 0x2F, inputPromptBody(inputPrompt(), 12, false, false),
                 inputPrompt())),
      longLayout(dialogCase("input prompt, short announced, long sent", 0x2F,
                 inputPromptBody(inputPrompt(), 12, false, true), inputPrompt())),
      dialogCase("input prompt, long announced, short sent", 0x2F,
                 inputPromptBody(inputPrompt(), 12, true, false), inputPrompt()),
      dialogCase("input prompt, maximum length capped", 0x2F, inputPromptBody(capped, 0xFFFF, true, true), capped),
      longLayout(dialogCase("input prompt, empty text", 0x2F, inputPromptBody(emptyPrompt, 12, false, false), emptyPrompt)),
      menuCase("goods, short layout", menuBody(goods(), true, true), goods()),
      longLayout(menuCase("goods, long layout", menuBody(goods(), false, false), withoutPicture(goods()))),
      menuCase("goods, long announced, short sent", menuBody(goods(), true, false), goods()),
      menuCase("no goods", menuBody(empty, true, true), empty),
      menuCase("slots, short layout", menuBody(slots(), true, true), slots()),
      longLayout(menuCase("slots, long layout", menuBody(slots(), false, false), withoutPicture(slots()))),
      linkCase("https link", 1, "https://example.org/news", true),
      linkCase("http link in capitals", 2, "HTTP://EXAMPLE.ORG", true),
      linkCase("link with shell characters", 0, "https://example.org/a;b&c|d$(e)`f`", true),
      linkCase("link of 2048 bytes", 1, "https://" + text(2040, 'a'), true),
      linkCase("link of 2049 bytes", 1, "https://" + text(2041, 'a'), false),
      linkCase("prefix only", 1, "https://", false),
      linkCase("http prefix only", 1, "http://", false),
      linkCase("other scheme", 1, "file:///etc/passwd", false),
      linkCase("space in link", 1, "https://example.org/a b", false),
      linkCase("DEL in link", 1, "https://example.org/\x7F", false),
      linkCase("empty link", 1, "", false),
  };
}

std::vector<std::pair<std::string, std::pair<std::uint8_t, Bytes>>> malformedCases() {
  std::vector<std::pair<std::string, std::pair<std::uint8_t, Bytes>>> cases;
  auto add = [&](const std::string& label, std::uint8_t opcode, Bytes body) {
    cases.push_back({label, {opcode, std::move(body)}});
  };
  {
    Bytes body = test::dialogBody(buttons(), true, true);
    body[1] = 3;
    add("dialog kind 3", 0x30, body);
    body[1] = 0;
    add("dialog kind 0", 0x30, body);
  }
  {
    // One option more than present, in a frame too short for the long layout.
    DialogPrompt d = options();
    Bytes body = test::dialogBody(d, true, true);
    body[26 - 5 + 2 + d.text.size()]++;
    add("option count overstated", 0x30, body);
  }
  {
    DialogPrompt d = buttons();
    Bytes body = test::dialogBody(d, true, true);
    body[26 - 5 + 1]++;
    add("dialog text overstated", 0x30, body);
    DialogPrompt t = textInput();
    t.defaultText = "x";
    Bytes input = test::dialogBody(t, true, true);
    input.back() = 'y';
    input[input.size() - 2] = 2;  // the default text's length, one above what follows
    add("default text overstated", 0x30, input);
  }
  {
    Bytes body = test::inputPromptBody(inputPrompt(), 12, true, true);
    body.push_back(0);
    add("input prompt with a byte after the maximum length", 0x2F, body);
    Bytes tag = test::inputPromptBody(inputPrompt(), 12, true, true);
    tag[20 - 5 + 2 + inputPrompt().text.size()]++;
    add("reply tag overstated", 0x2F, tag);
    Bytes other = test::inputPromptBody(inputPrompt(), 12, true, true);
    other[0] = 1;
    add("0x2F byte 5 not 3", 0x2F, other);
    add("0x2F of 1 byte", 0x2F, Bytes{3});
  }
  {
    DialogMenu m = goods();
    Bytes body = test::menuBody(m, true, true);
    body[20 - 5 + 2 + m.text.size() + 2 + 1]++;
    add("goods count overstated", 0x2F, body);
    DialogMenu s = slots();
    Bytes slotBody = test::menuBody(s, true, true);
    slotBody[20 - 5 + 2 + s.text.size() + 2]++;
    add("slot count overstated", 0x2F, slotBody);
    DialogMenu last = goods();
    last.entries.back().text = "end";
    Bytes cut = test::menuBody(last, true, true);
    cut[cut.size() - 4]++;  // the last entry's text length, one above what follows
    add("last entry text overstated", 0x2F, cut);
  }
  {
    Bytes body = test::webLinkBody(1, "https://example.org");
    body[2]++;
    add("link length overstated", 0x66, body);
    add("link of 2 bytes", 0x66, Bytes{1, 0});
  }
  return cases;
}

class DialogFramesTest : public KeyedFramesTest {
 protected:
  // A session that already holds a record of each kind, so that a refused
  // frame would show by changing one.
  void fillRecords() {
    DialogPrompt old = buttons();
    old.text = "Old";
    feed(0x30, test::dialogBody(old, true, true));
    DialogMenu menu = slots();
    menu.text = "Old";
    feed(0x2F, test::menuBody(menu, true, true));
    feed(0x66, test::webLinkBody(9, "https://old.example"));
  }

};

TEST_P(DialogFramesTest, EachWellFormedFrameIsStoredAndBumpsItsCounter) {
  for (const FrameCase& c : wellFormedCases()) {
    SCOPED_TRACE(c.label);
    fillRecords();
    const int before = session.*c.counter;
    feed(c.opcode, c.body);
    EXPECT_EQ(session.*c.counter, before + 1);
    EXPECT_EQ(c.record(session), c.expected);
    feed(c.opcode, c.body);
    EXPECT_EQ(session.*c.counter, before + 2);
  }
}

TEST_P(DialogFramesTest, AFrameCutAtAnyByteChangesNothing) {
  fillRecords();
  for (const FrameCase& c : wellFormedCases()) {
    if (c.longLayout) continue;
    SCOPED_TRACE(c.label);
    const std::size_t from = c.body.size() > 1000 ? c.body.size() - 64 : 0;
    expectCutsChangeNothing(c.opcode, c.body, from, dumpAll);
  }
}

TEST_P(DialogFramesTest, AMalformedFrameChangesNothing) {
  fillRecords();
  for (const auto& [label, frame] : malformedCases()) {
    SCOPED_TRACE(label);
    expectUnchangedBy(frame.first, frame.second, dumpAll);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogFramesTest, ::testing::Bool(), keyedFramesName);

// The trailer never completes a field: a web link whose text would end in
// the trailer, and an input prompt followed by the trailer alone.
TEST(DialogDecoders, TheTrailerIsNeverAField) {
  Bytes frame = buildFrame(0x66, 0, test::webLinkBody(1, "https://a"));
  WebLink link;
  EXPECT_TRUE(decodeWebLink(frame, frameBodyEnd(frame, false), link));
  EXPECT_EQ(link.url, "https://a");
  frame[7] += 3;  // the text now claims the three trailing zero bytes
  WebLink untouched{5, "kept", true};
  EXPECT_FALSE(decodeWebLink(frame, frameBodyEnd(frame, false), untouched));
  EXPECT_EQ(untouched.url, "kept");

  // Under a derived key the prompt's frame ends in six bytes that are not
  // body; the prompt still fits.
  Bytes prompt = buildFrame(0x2F, 0, test::inputPromptBody(inputPrompt(), 12, true, true));
  prompt.insert(prompt.end(), {0x11, 0x22, 0x33});
  DialogPrompt d;
  EXPECT_TRUE(decodeDialog(prompt, frameBodyEnd(prompt, true), d));
  EXPECT_EQ(dump(d), dump(inputPrompt()));
}

}  // namespace
}  // namespace tavrin::net
