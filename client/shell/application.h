#pragma once

namespace tavrin::core {

class Application {
 public:
  Application();
  ~Application();
  int run();
};

}  // namespace tavrin::core
