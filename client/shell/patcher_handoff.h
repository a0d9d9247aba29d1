// Hand-off to the updater at program start.
#pragma once

#include <string>

namespace tavrin::core {

// True when the updater was started and the client must exit at once.
bool runPatcherHandOff(int argc, char** argv);

// The same, with the installation folder given (the executable's folder in
// the program; tests pass a folder of their own).
bool runPatcherHandOffFrom(const std::string& installDir, int argc, char** argv);

}  // namespace tavrin::core
