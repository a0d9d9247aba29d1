/*
 * Reads SDL's scale quality hint as SDL does, matching words without regard to case.
 */
#include "client/render/scale_filter.h"

#include <SDL.h>

namespace tavrin {

ScaleFilter scaleFilterInForce() {
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  if (!hint || SDL_strcasecmp(hint, "nearest") == 0) return ScaleFilter::Nearest;
  if (SDL_strcasecmp(hint, "linear") == 0 || SDL_strcasecmp(hint, "best") == 0) return ScaleFilter::Linear;
  // Any other hint is read as a number: "2" gives Linear, while "0" or an unrecognised word (read
  // as 0) gives Nearest.
  return SDL_atoi(hint) == 0 ? ScaleFilter::Nearest : ScaleFilter::Linear;
}

}  // namespace tavrin
