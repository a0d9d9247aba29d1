// File-system facts the programs need: where the running executable lives,
// and whether a path names a regular file.
#pragma once

#include <string>

namespace tavrin::platform {

// Folder of the running executable, without a trailing separator.
// "." when the executable's path cannot be read or holds no separator.
std::string executableDirectory();

// Folder part of `path` (everything before its last '/'); "." when none.
std::string directoryOf(const std::string& path);

// dir + "/" + name.
std::string joinPath(const std::string& dir, const std::string& name);

// True when `path` exists and is a regular file (a folder is not).
bool isRegularFile(const std::string& path);

// Full path of a program of the installation (see config::k*ProgramName)
// in `dir`, with the platform's executable suffix.
std::string programPath(const std::string& dir, const char* programName);

}  // namespace tavrin::platform
