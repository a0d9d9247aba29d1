// Received chat lines and notices (0x0A, 0x0D): decoded only from the bytes
// a frame holds, cleaned, and queued up to the pending limit.
#include <gtest/gtest.h>

#include <string>

#include "client/net/game_session.h"
#include "client/net/game_session_chat.h"
#include "client/net/packet_cipher.h"
#include "client/net/packet_frame.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::net {
namespace {

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A frame of exactly the given body: marker, length, opcode, sequence, body
// (no trailer, so the frame holds nothing past the body).
Bytes exactFrame(std::uint8_t opcode, const Bytes& body) {
  const std::size_t length = body.size() + 2;
  Bytes frame{kFrameMarker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF), opcode,
              0};
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

// 0x0D: type, speaker, a one-byte count and the text bytes present.
Bytes saidFrame(int type, std::uint32_t speaker, int count, const std::string& text) {
  Bytes body{static_cast<std::uint8_t>(type)};
  appendU32(body, speaker);
  body.push_back(static_cast<std::uint8_t>(count));
  const Bytes t = bytesOf(text);
  body.insert(body.end(), t.begin(), t.end());
  return exactFrame(kChatSpeakerOpcode, body);
}

// 0x0A: type, a two-byte count and the text bytes present.
Bytes lineFrame(int type, int count, const std::string& text) {
  Bytes body{static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(count >> 8),
             static_cast<std::uint8_t>(count & 0xFF)};
  const Bytes t = bytesOf(text);
  body.insert(body.end(), t.begin(), t.end());
  return exactFrame(kChatLineOpcode, body);
}

struct Decoded {
  std::vector<ChatMessage> queue;
  std::vector<std::string> notices;
};

Decoded decode(const Bytes& frame) {
  Decoded d;
  decodeChatFrame(frame, frame.size(), d.queue, d.notices, GameSession::kMaxPendingChat);
  return d;
}

TEST(ChatFrames, LinesAreCutAtNulAndStrippedOfTrailingControlBytes) {
  struct Case {
    const char* what;
    Bytes frame;
    bool queued;
    std::uint32_t speaker;
    int type;
    std::string text;
  };
  const std::string nulInside("ab\0cd", 5);
  const std::string nulFirst("\0abc", 4);
  const Case cases[] = {
      {"said line", saidFrame(0, 0x01020304u, 5, "hello"), true, 0x01020304u, 0, "hello"},
      {"said with its closing NUL", saidFrame(1, 9, 4, std::string("hey\0", 4)), true, 9, 1, "hey"},
      {"count beyond the frame", saidFrame(2, 9, 200, "abc"), true, 9, 2, "abc"},
      {"count shorter than the bytes", saidFrame(0, 9, 2, "abcdef"), true, 9, 0, "ab"},
      {"CR LF dropped", saidFrame(0, 9, 4, "hi\r\n"), true, 9, 0, "hi"},
      {"NUL inside", saidFrame(0, 9, 5, nulInside), true, 9, 0, "ab"},
      {"NUL first", saidFrame(0, 9, 4, nulFirst), false, 0, 0, ""},
      {"only control bytes", saidFrame(0, 9, 2, "\x01\x1f"), false, 0, 0, ""},
      {"inner control byte kept", saidFrame(0, 9, 3, "a\x01z"), true, 9, 0, "a\x01z"},
      {"high bytes kept", saidFrame(0, 9, 3, "a\xc3\xa9"), true, 9, 0, "a\xc3\xa9"},
      {"said, empty count", saidFrame(0, 9, 0, "x"), false, 0, 0, ""},
      {"system line", lineFrame(3, 5, "hello"), true, 0, 3, "hello"},
      {"system line, count beyond", lineFrame(0, 300, "whisper"), true, 0, 0, "whisper"},
      {"system line, trailing tab", lineFrame(6, 4, "bad\t"), true, 0, 6, "bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded d = decode(c.frame);
    EXPECT_TRUE(d.notices.empty());
    ASSERT_EQ(d.queue.size(), c.queued ? 1u : 0u);
    if (!c.queued) continue;
    EXPECT_EQ(d.queue[0].speakerId, c.speaker);
    EXPECT_EQ(d.queue[0].type, c.type);
    EXPECT_EQ(d.queue[0].text, c.text);
  }
}

TEST(ChatFrames, NoticesKeepTheBytesPresentAsTheyAre) {
  const std::string twenty = "twenty bytes of text";
  Decoded d = decode(lineFrame(8, 100, twenty));
  ASSERT_EQ(d.notices.size(), 1u);
  EXPECT_EQ(d.notices[0], twenty);
  EXPECT_TRUE(d.queue.empty());

  d = decode(lineFrame(8, 3, "abc\r\n"));
  ASSERT_EQ(d.notices.size(), 1u);
  EXPECT_EQ(d.notices[0], "abc");

  // An 8-byte notice frame is an empty notice.
  d = decode(lineFrame(8, 0, ""));
  ASSERT_EQ(d.notices.size(), 1u);
  EXPECT_EQ(d.notices[0], "");
}

TEST(ChatFrames, ShortFramesChangeNothing) {
  const Bytes frames[] = {
      lineFrame(1, 0, ""),                                   // 8 bytes: a line needs 9
      exactFrame(kChatLineOpcode, {8, 0}),                // 7 bytes
      exactFrame(kChatLineOpcode, {}),                    // header only
      exactFrame(kChatSpeakerOpcode, {0, 0, 0, 0, 9, 3}), // 11 bytes: a said line needs 12
      exactFrame(kChatSpeakerOpcode, {0, 0, 0}),
      Bytes{0xAA, 0x00},
      exactFrame(0x0B, {0, 0, 0, 0, 9, 3, 97, 98, 99}),  // not a chat opcode
  };
  for (const Bytes& frame : frames) {
    const Decoded d = decode(frame);
    EXPECT_TRUE(d.queue.empty()) << frame.size();
    EXPECT_TRUE(d.notices.empty()) << frame.size();
  }
}

TEST(ChatFrames, AtMostSixtyFourLinesWaitLaterOnesAreLost) {
  std::vector<ChatMessage> queue;
  std::vector<std::string> notices;
  for (int i = 0; i < 70; ++i) {
    const Bytes frame = saidFrame(0, 100 + i, 4, "line");
    decodeChatFrame(frame, frame.size(), queue, notices, GameSession::kMaxPendingChat);
  }
  ASSERT_EQ(queue.size(), 64u);
  EXPECT_EQ(queue.front().speakerId, 100u);
  EXPECT_EQ(queue.back().speakerId, 163u);
  // Notices are not capped by the chat queue.
  const Bytes notice = lineFrame(8, 1, "n");
  decodeChatFrame(notice, notice.size(), queue, notices, GameSession::kMaxPendingChat);
  EXPECT_EQ(notices.size(), 1u);
}

TEST(ChatFrames, TheDispatcherQueuesSaidLinesAndNotices) {
  GameSession session;  // no key table: only the static key applies
  // As the server sends them: with the frame trailer, 0x0A under the static key.
  Bytes said{0};
  appendU32(said, 77);
  appendCountedText(said, std::string("Bo: hi\0", 7));
  Bytes notice{8};
  appendU16(notice, 5);
  appendBytes(notice, "Hello");
  Bytes stream = test::clientBoundFrame(nullptr, kChatSpeakerOpcode, said);
  const Bytes noticeFrame = test::clientBoundFrame(nullptr, kChatLineOpcode, notice);
  stream.insert(stream.end(), noticeFrame.begin(), noticeFrame.end());
  session.receiveBuffer = stream;
  session.dispatchPackets();
  ASSERT_EQ(session.chatQueue.size(), 1u);
  EXPECT_EQ(session.chatQueue[0].speakerId, 77u);
  EXPECT_EQ(session.chatQueue[0].text, "Bo: hi");
  ASSERT_EQ(session.notices.size(), 1u);
  EXPECT_EQ(session.notices[0], "Hello");
  EXPECT_TRUE(session.receiveBuffer.empty());
}

// Counts that overstate a text are cut at the body's end: the frame's
// trailer (three zero bytes, and three salt bytes under a derived key) is
// never text, neither in a notice, which is kept as it is, nor in a line.
TEST(ChatFrames, TheTrailerIsNeverText) {
  GameSession session;
  session.keyTable = buildKeyTable("Tester");
  Bytes notice{8};
  appendU16(notice, 100);
  appendBytes(notice, "twenty bytes of text");
  Bytes line{3};
  appendU16(line, 100);
  appendBytes(line, "system");
  Bytes said{0};
  appendU32(said, 77);
  said.push_back(200);
  appendBytes(said, "Bo: hi");
  Bytes stream;
  std::uint8_t sequence = 0;
  for (const auto& [opcode, body] : {std::pair{kChatLineOpcode, notice}, std::pair{kChatLineOpcode, line},
                                     std::pair{kChatSpeakerOpcode, said}}) {
    const Bytes frame = test::clientBoundFrame(&*session.keyTable, opcode, body, sequence++);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  session.receiveBuffer = stream;
  session.dispatchPackets();
  ASSERT_EQ(session.notices.size(), 1u);
  EXPECT_EQ(session.notices[0], "twenty bytes of text");
  ASSERT_EQ(session.chatQueue.size(), 2u);
  EXPECT_EQ(session.chatQueue[0].text, "system");
  EXPECT_EQ(session.chatQueue[1].text, "Bo: hi");

  // The decoder itself stops at the body's end it is given.
  const Bytes frame = lineFrame(8, 10, "abcdefghij");
  Decoded d;
  decodeChatFrame(frame, frame.size() - 4, d.queue, d.notices, GameSession::kMaxPendingChat);
  ASSERT_EQ(d.notices.size(), 1u);
  EXPECT_EQ(d.notices[0], "abcdef");
}

}  // namespace
}  // namespace tavrin::net
