// Patcher: brings the installation in its folder up to date and starts the
// client. Takes no options.
#include "updater/patcher_main.h"

int main() { return tavrin::updater::patcherMain(); }
