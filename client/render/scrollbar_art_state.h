// The scrollbar art of the UI archives.
#pragma once

#include "client/render/texture.h"

namespace tavrin::core {

struct ScrollbarArtState {
  Texture* scrollbarTop = nullptr;     // "slide_top"
  Texture* scrollbarMiddle = nullptr;  // "slide_mid"
  Texture* scrollbarBottom = nullptr;  // "slide_bot"
  Texture* scrollbarThumb = nullptr;   // "slide_thumb"
  bool scrollbarArtFailed = false;
};

}  // namespace tavrin::core
