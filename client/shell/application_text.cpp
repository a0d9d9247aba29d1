// The Application's interface text metrics and the per-frame texture trim.
#include "client/actors/paperdoll_state.h"
#include "client/render/text_fitting.h"
#include "client/shell/application.h"
#include "client/world/world_effects_state.h"

namespace tavrin::core {

// tavrin::preferredUiFont chooses from the text font, the scaled UI font and the plain UI font,
// passed in that order. Every metric below measures with the font it returns.
const resource::Font* Application::preferredUiFont() const {
  return tavrin::preferredUiFont(textFont.get(), uiFontScaled.get(), uiFont.get());
}

WidthMeasurer Application::ukurDenganMuka(const resource::Font* font) { return tavrin::ukurDenganMuka(font); }

// Both heights pass uiScale along with the preferred font, so they follow the current scale
// setting.
int Application::uiLineHeight() const { return tavrin::uiLineHeight(preferredUiFont(), uiScale); }

int Application::uiFontHeight() const { return tavrin::uiFontHeight(preferredUiFont(), uiScale); }

int Application::measureUiText(const std::string& text) const {
  return tavrin::measureUiText(preferredUiFont(), uiScale, text);
}

// The fitting is judged with the same font and scale that measureUiText uses.
std::string Application::fitTextEllipsis(const std::string& text, int maxWidth) const {
  return tavrin::fitTextEllipsis(preferredUiFont(), uiScale, text, maxWidth);
}

void Application::trimTextureCaches() {
  // Hands the texture store, the paperdoll character sprites, the world effect textures and the
  // current frameNumber to tavrin::trimTextureCaches. The Application keeps no trimming state of
  // its own.
  tavrin::trimTextureCaches(textures.get(), paperdolls->characterSprites, worldEffects->effectTextures, frameNumber);
}

}  // namespace tavrin::core
