// The running program's own file, and running another program in its place.
#pragma once

#include <string>

namespace tavrin::platform {

// Full path of the running executable; empty when it cannot be read.
std::string executablePath();

// Replaces the running process by `program` (no arguments besides its own
// path, this process's environment), started in `workDir`. Returns only when
// that failed.
void runInPlace(const std::string& program, const std::string& workDir);

}  // namespace tavrin::platform
