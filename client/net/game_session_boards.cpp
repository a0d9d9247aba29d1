// The list-like windows: boards and mail, the users online, ranking pages
// and the world map. A frame that does not hold a complete record changes
// nothing; a stored record bumps its counter, also when it equals the old one.
#include "client/net/board_decoders.h"
#include "client/net/frame_fields.h"
#include "client/net/game_session.h"
#include "client/net/window_store.h"

namespace tavrin::net {

void GameSession::handleListWindow(const FrameFields& f) {
  const Bytes& frame = f.frame();
  const std::size_t len = f.len();
  switch (f.u8(3)) {
    case 0x2E: {
      WorldMapInfo fresh;
      storeDecoded(decodeWorldMap(frame, len, fresh), fresh, worldMap, worldMapCounter);
      break;
    }
    case 0x31: {
      if (len < 6) return;
      switch (f.u8(5)) {
        case 1: {
          BoardList fresh;
          storeDecoded(decodeBoardList(frame, len, fresh), fresh, boardList, boardListCounter);
          break;
        }
        case 2:
        case 4: {
          PostList fresh;
          storeDecoded(decodePostList(frame, len, fresh), fresh, postList, postListCounter);
          break;
        }
        case 3:
        case 5: {
          Post fresh;
          storeDecoded(decodePost(frame, len, fresh), fresh, post, postCounter);
          break;
        }
        case 6:
        case 7: {
          PostResult fresh;
          storeDecoded(decodePostResult(frame, len, fresh), fresh, postResult, postResultCounter);
          break;
        }
        default:
          break;
      }
      break;
    }
    case 0x36: {
      UserList fresh;
      storeDecoded(decodeUserList(frame, len, fresh), fresh, userList, userListCounter);
      break;
    }
    case 0x7D: {
      RankingList fresh;
      storeDecoded(decodeRanking(frame, len, fresh), fresh, ranking, rankingCounter);
      break;
    }
    default:
      break;
  }
}

}  // namespace tavrin::net
