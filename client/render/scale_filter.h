// The two ways a picture is stretched, and the one SDL uses now.
#pragma once

#include <cstdint>

namespace tavrin {

// How a picture is stretched: each target pixel takes the source pixel
// under its centre, or the four source pixels around its centre weighed by
// their distance (bilinear).
enum class ScaleFilter : std::uint8_t { Nearest, Linear };

// The filter SDL gives textures made now: the render scale quality hint
// read as SDL reads it (unset, "0" or "nearest": nearest; any other
// quality: linear). The start-up sets the hint from `render.scale`, or
// from the renderer it got when that setting is empty.
ScaleFilter scaleFilterInForce();

}  // namespace tavrin
