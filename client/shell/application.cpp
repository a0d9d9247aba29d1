#include "client/shell/application.h"

namespace tavrin::core {
Application::Application() = default;
Application::~Application() = default;
int Application::run() { return 0; }
}  // namespace tavrin::core
