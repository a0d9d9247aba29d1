// Process environment and child processes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrin::platform {

// The variable's value, or nothing when it is not set (an empty value is set).
std::optional<std::string> getEnv(const char* name);
bool hasEnv(const char* name);
void setEnv(const char* name, const std::string& value);
void unsetEnv(const char* name);

// This process's id.
long currentProcessId();

// Starts `program` with the argument vector `args` (args[0] included) in the
// working folder `workDir`, inheriting this process's environment. No shell is
// involved. Returns the child's pid, or -1 when it could not be started.
// The caller does not wait for the child; it is reaped by the system when the
// caller exits (or by waitProcess).
long startProcess(const std::string& program, const std::vector<std::string>& args,
                  const std::string& workDir);

// Waits for a child started by startProcess and returns its exit status
// (-1 on failure or abnormal end).
int waitProcess(long pid);

}  // namespace tavrin::platform
