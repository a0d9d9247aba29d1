// The standard headers, SDL and GoogleTest, for the test programs and the
// test support library.
#pragma once

#include "cmake/pch/sdl.h"

#include <gtest/gtest.h>
