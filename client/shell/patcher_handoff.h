// Hand-off to the updater at program start.
#pragma once

namespace tavrin::core {

// True when the updater was started and the client must exit at once.
bool runPatcherHandOff(int argc, char** argv);

}  // namespace tavrin::core
