// The memory diagnostics overlay (F12 while the server allows it).
#pragma once

#include "client/shell/memory_stats.h"

namespace tavrin::core {

struct MemoryOverlayState {
  // The memory diagnostics overlay (opened by F12 while the server allows it).
  bool memoryOverlayOpen = false;
  MemoryStats memoryStats;
  double memoryStatsTimer = 0.0;
};

}  // namespace tavrin::core
