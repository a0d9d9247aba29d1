/*
 * Starts the client. A patcher hand-off that runs ends the process with 0; otherwise run's result
 * becomes the exit code.
 */
#include <cstdio>
#include <exception>

#include "client/shell/application.h"
#include "client/shell/patcher_handoff.h"

int main(int argc, char** argv) {
  if (tavrin::core::runPatcherHandOff(argc, argv)) return 0;
  try {
    tavrin::core::Application app;
    return app.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Fatal error during startup: %s\n", e.what());
    return 1;
  }
}
