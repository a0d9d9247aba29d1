// The login flow and the title screens (screen states 1 and 2).
#pragma once

#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/hud/text_caret.h"
#include "client/net/server_identity.h"
#include "client/render/texture.h"

namespace tavrin::core {

struct LoginScreensState {
  Mix_Music* loginMusic = nullptr;
  std::vector<std::uint8_t> loginMusicBytes;
  Texture* dialogBoxTexture = nullptr;
  std::string loginId;
  TextCaret loginIdCaret;
  // Where the login server is and which key it must prove (settings
  // `net.loginHost`, `net.loginPort`, `net.serverKey`, read before the probe).
  std::string loginHost;
  std::uint16_t loginPort = 0;
  net::ServerPublicKey serverKey{};
  bool loginFormOpen = false;
  std::string loginFormMessage;
  int titleSelection = 1;
  std::string loginPassword;  // never stored anywhere
  TextCaret loginPasswordCaret;
  int loginFocus = 0;  // 0 ID, 1 password
  bool loginStatusOk = false;  // loginFormMessage reports a success
  Texture* splashTexture = nullptr;
  Texture* loginBackgroundTexture = nullptr;
  Texture* loginButtonTexture = nullptr;
  std::array<Texture*, 3> storyPages{};
  std::array<Texture*, 3> creditsPages{};
  bool storyPagesLoaded = false;
  bool creditsPagesLoaded = false;
  int storyMode = 0;  // 0 none, 1 story, 2 credits
  int storyPage = 0;  // 1..3 while shown
  double caretBlinkTimer = 0.0;
  bool caretVisible = false;
};

}  // namespace tavrin::core
