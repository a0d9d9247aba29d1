// The frames that open a character's dialog: texts with buttons or options,
// input prompts, menus and web links. A frame that does not hold a complete
// record changes nothing; a stored record bumps its counter. An input prompt
// that cannot be decoded is cancelled at once, so that the server's script
// does not wait for an answer forever.
#include <SDL.h>

#include "client/net/dialog_decoders.h"
#include "client/net/frame_fields.h"
#include "client/net/game_session.h"
#include "client/net/window_store.h"

namespace tavrin::net {

bool GameSession::cancelInputPrompt() { return sendDialogPayload(Bytes(8, 0)); }

void GameSession::handleDialogWindow(const FrameFields& f) {
  const Bytes& frame = f.frame();
  const std::size_t bodyEnd = f.len();
  const std::uint8_t opcode = f.u8(3);
  const std::uint8_t kind = f.u8(6);
  if (opcode == 0x2F && (kind == 2 || kind == 4)) {
    DialogMenu fresh;
    storeDecoded(decodeMenu(frame, bodyEnd, fresh), fresh, menu, menuCounter);
    return;
  }
  if (opcode == 0x2F || opcode == 0x30) {
    DialogPrompt fresh;
    const bool decoded = decodeDialog(frame, bodyEnd, fresh);
    storeDecoded(decoded, fresh, dialog, dialogCounter);
    if (!decoded && opcode == 0x2F) {
      cancelInputPrompt();
      SDL_Log("Milestone 314: could not decode a 0x2F input prompt (%zu bytes) - cancelled it so the script "
              "is released",
              frame.size());
    }
    return;
  }
  WebLink fresh;
  storeDecoded(decodeWebLink(frame, bodyEnd, fresh), fresh, webLink, webLinkCounter);
}

}  // namespace tavrin::net
