// The standard headers and SDL, for libraries that draw, play or read input.
#pragma once

#include "cmake/pch/std.h"

#include <SDL.h>
