// The list-like windows: boards and mail, the users online, ranking pages
// and the world map. A frame that does not hold a complete record changes
// nothing; a stored record bumps its counter, also when it equals the old one.
#include "client/net/board_decoders.h"
#include "client/net/frame_fields.h"
#include "client/net/game_session.h"
#include "client/net/packet_cipher.h"

namespace tavrin::net {

namespace {

template <typename Record>
void store(bool decoded, Record& fresh, Record& member, int& counter) {
  if (!decoded) return;
  member = std::move(fresh);
  ++counter;
}

}  // namespace

void GameSession::handleListWindow(const Bytes& frame) {
  const FrameFields f(frame);
  const std::uint8_t opcode = f.u8(3);
  const bool derivedKey = keyTable.has_value() && !receivesWithStaticKey(opcode);
  const std::size_t len = frameBodyEnd(frame, derivedKey);
  switch (opcode) {
    case 0x2E: {
      WorldMapInfo fresh;
      store(decodeWorldMap(frame, len, fresh), fresh, worldMap, worldMapCounter);
      break;
    }
    case 0x31: {
      if (len < 6) return;
      switch (f.u8(5)) {
        case 1: {
          BoardList fresh;
          store(decodeBoardList(frame, len, fresh), fresh, boardList, boardListCounter);
          break;
        }
        case 2:
        case 4: {
          PostList fresh;
          store(decodePostList(frame, len, fresh), fresh, postList, postListCounter);
          break;
        }
        case 3:
        case 5: {
          Post fresh;
          store(decodePost(frame, len, fresh), fresh, post, postCounter);
          break;
        }
        case 6:
        case 7: {
          PostResult fresh;
          store(decodePostResult(frame, len, fresh), fresh, postResult, postResultCounter);
          break;
        }
        default:
          break;
      }
      break;
    }
    case 0x36: {
      UserList fresh;
      store(decodeUserList(frame, len, fresh), fresh, userList, userListCounter);
      break;
    }
    case 0x7D: {
      RankingList fresh;
      store(decodeRanking(frame, len, fresh), fresh, ranking, rankingCounter);
      break;
    }
    default:
      break;
  }
}

}  // namespace tavrin::net
