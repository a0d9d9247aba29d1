// Command line of the test server program, shared with the helper that
// starts it as a child process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/testserver/login_server.h"

namespace tavrin::test {

struct ServerProgramOptions {
  std::uint16_t port = 0;                 // --port N (0: a free port)
  std::optional<std::string> seedHex;     // --seed HEX (64 digits): fixed key pair
  LoginServerScript script;               // --account, --handoff-host, --handoff-port, --version
  std::uint16_t mapPort = 0;              // --map-port N (0: a free port)
  bool handoffPortGiven = false;          // else logins are handed to the map server started here
  std::string worldFile;                  // --world FILE: the demo world (see demo_world_file.h)
  std::string mapOverride;                // --map PATH: replaces the world file's map line
};

// Parses the arguments (argv[0] excluded); nothing and `error` set when one
// is not understood. Without --account every login is accepted.
std::optional<ServerProgramOptions> parseServerProgramOptions(const std::vector<std::string>& args,
                                                              std::string& error);

inline constexpr const char* kServerProgramUsage =
    "usage: tavrin_test_server [--port N] [--seed HEX64] [--account NAME:PASSWORD]...\n"
    "                          [--handoff-host A.B.C.D] [--handoff-port N] [--version N]\n"
    "                          [--map-port N] [--world FILE [--map PATH]]\n"
    "Runs a login server and a map server with a small world; logins are handed to\n"
    "that map server unless --handoff-port names another. With --world the map\n"
    "server runs that demo world (its map, accounts and characters).\n"
    "Prints 'port N', 'map-port N', 'net.serverKey HEX' and 'ready', then serves\n"
    "until stdin closes.\n";

}  // namespace tavrin::test
