/*
 * Thin wrappers over the C environment functions, plus starting a child with posix_spawn and
 * waiting for it with waitpid. startProcess hands the current environ to the child, so values set
 * with setEnv beforehand are what the child inherits.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

// The process's environment block, declared here so it can be passed to posix_spawn.
extern char** environ;

namespace tavrin::platform {

std::optional<std::string> getEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

bool hasEnv(const char* name) { return std::getenv(name) != nullptr; }

// Overwrites an existing value.
void setEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

void unsetEnv(const char* name) { ::unsetenv(name); }

long currentProcessId() { return static_cast<long>(::getpid()); }

long startProcess(const std::string& program, const std::vector<std::string>& args,
                  const std::string& workDir) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // argv borrows the strings of args, which must stay unchanged until posix_spawn returns; the
  // final null ends the vector.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  // The change of folder is queued as a file action and happens in the child only, so the parent's
  // working folder is untouched. An empty workDir keeps the parent's folder.
  if (!workDir.empty() && posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  pid_t pid = -1;
  // posix_spawn takes program as a path and does not search PATH.
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  return static_cast<long>(pid);
}

int waitProcess(long pid) {
  int status = 0;
  if (::waitpid(static_cast<pid_t>(pid), &status, 0) < 0) return -1;
  // A child ended by a signal and a waitpid failure, such as an unknown pid, both give -1.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

}  // namespace tavrin::platform
