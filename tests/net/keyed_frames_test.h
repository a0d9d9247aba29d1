// A session fed server frames the way the pump hands them on, once with
// plain frames and once under a derived key, where the frame's trailing
// bytes are longest: the base of the window frame decoder tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/net/game_session.h"
#include "client/net/packet_cipher.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::net {

class KeyedFramesTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) session.keyTable = buildKeyTable("Tester");
  }
  // One frame of `opcode` with `body` through the receive buffer and the
  // dispatcher; the whole frame is taken.
  void feed(std::uint8_t opcode, const Bytes& body) {
    const std::string* table = session.keyTable ? &*session.keyTable : nullptr;
    const Bytes frame = test::clientBoundFrame(table, opcode, body, sequence++);
    session.receiveBuffer.insert(session.receiveBuffer.end(), frame.begin(), frame.end());
    session.dispatchPackets();
    ASSERT_TRUE(session.receiveBuffer.empty());
  }

  // Feeds the frame; what `dump` shows of the session must not change.
  template <typename Dump>
  void expectUnchangedBy(std::uint8_t opcode, const Bytes& body, Dump dump) {
    const std::string before = dump(session);
    feed(opcode, body);
    EXPECT_EQ(dump(session), before);
  }
  // Feeds every cut of `body` from `from` bytes on (shorter than the body);
  // none may change what `dump` shows of the session.
  template <typename Dump>
  void expectCutsChangeNothing(std::uint8_t opcode, const Bytes& body, std::size_t from, Dump dump) {
    for (std::size_t cut = from; cut < body.size(); ++cut) {
      const std::string before = dump(session);
      feed(opcode, Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut)));
      ASSERT_EQ(dump(session), before) << "cut at " << cut;
    }
  }

  GameSession session;
  std::uint8_t sequence = 0;
};

// Names the two runs of a KeyedFramesTest suite.
inline std::string keyedFramesName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "DerivedKey" : "Plain";
}

}  // namespace tavrin::net
