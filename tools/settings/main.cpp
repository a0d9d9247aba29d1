// Sets keys of a client settings file from the command line, keeping every
// other key it holds:  tavrin_settings FILE key=value...
#include <cstdio>
#include <string>

#include "client/shell/settings_store.h"
#include "config/build_settings.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: tavrin_settings FILE key=value...\n", stderr);
    return 2;
  }
  const std::string path = argv[1];
  tavrin::core::SettingsStore store;
  store.load(path, tavrin::config::kFileMaskByte);
  for (int i = 2; i < argc; ++i) {
    const std::string pair = argv[i];
    const auto eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "tavrin_settings: not key=value: %s\n", argv[i]);
      return 2;
    }
    store.setString(pair.substr(0, eq), pair.substr(eq + 1));
  }
  if (store.dirty() && !store.save(path, tavrin::config::kFileMaskByte)) {
    std::fprintf(stderr, "tavrin_settings: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
