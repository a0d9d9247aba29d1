// The chat intake of the game screen: each frame the session's received
// lines are filed (system lines to the message log, said lines as speech
// bubbles over their speakers) and the bubbles age.
#include <SDL_ttf.h>

#include <algorithm>
#include <exception>

#include "client/hud/chat_text.h"
#include "client/render/text_layout.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

constexpr int kBubbleWrapWidth = 185;
constexpr int kBubbleLineSkipWithoutFont = 15;

const resource::Font* firstPresent(const resource::Font* a, const resource::Font* b) { return a ? a : b; }

}  // namespace

void Application::updateChat(double dt) {
  if (session) {
    for (const net::ChatMessage& message : session->chatQueue) {
      const bool hasSpeaker = message.speakerId != 0;
      if (!hasSpeaker) {
        if (message.type == 2 || message.type == 3) appendMessageLog(message.text);
        continue;
      }
      SpeechBubble bubble;
      bubble.text = formatSpeakerLine(message.text, message.type);
      bubble.textColour = chatLineColour(true, message.type);
      bubble.fillColour = message.type == 2 ? kBubbleFillBlue : kBubbleFill;
      bubble.secondsLeft = speechBubbleSeconds(message.text.size());
      bubble.serial = ++bubbleSerial;
      const resource::Font* font = firstPresent(uiFontScaled.get(), uiFont.get());
      if (!renderer || !font) continue;
      try {
        const int scale = std::max(uiScale, 1);
        for (const std::string& line : wordWrap(font->get(), bubble.text, kBubbleWrapWidth * scale)) {
          if (line.empty()) continue;
          bubble.lineTextures.push_back(renderer->renderText(*font, line, bubble.textColour));
          bubble.width = std::max(bubble.width, bubble.lineTextures.back().width() / scale);
        }
        const int skip = font->get() ? TTF_FontLineSkip(font->get()) : kBubbleLineSkipWithoutFont * scale;
        bubble.lineSkip = skip / scale;
      } catch (const std::exception&) {
        continue;  // this bubble only
      }
      if (bubble.lineTextures.empty()) continue;
      speechBubbles.insert_or_assign(message.speakerId, std::move(bubble));
    }
    session->chatQueue.clear();
  }

  for (auto it = speechBubbles.begin(); it != speechBubbles.end();) {
    it->second.secondsLeft -= dt;
    if (it->second.secondsLeft <= 0.0) {
      it = speechBubbles.erase(it);
    } else {
      ++it;
    }
  }
  caretBlinkClock += dt;
}

}  // namespace tavrin::core
