// Standard headers nearly every source includes, precompiled once per
// library (see tavrin_precompile in TavrinLibrary.cmake). Sources still
// include what they use: the build must pass with TAVRIN_PCH=OFF.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
