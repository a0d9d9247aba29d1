// Collects the application's SDL log lines while alive (the application
// category is opened up to information lines meanwhile).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace tavrin::test {

class LogCapture {
 public:
  LogCapture() {
    SDL_LogGetOutputFunction(&previous_, &previousData_);
    SDL_LogSetOutputFunction(&LogCapture::collect, this);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO);
  }
  ~LogCapture() {
    SDL_LogSetOutputFunction(previous_, previousData_);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_CRITICAL);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines beginning with `prefix`, in order.
  std::vector<std::string> startingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }

  std::vector<std::string> lines;

 private:
  static void collect(void* self, int, SDL_LogPriority, const char* message) {
    static_cast<LogCapture*>(self)->lines.emplace_back(message);
  }
  SDL_LogOutputFunction previous_ = nullptr;
  void* previousData_ = nullptr;
};

}  // namespace tavrin::test
