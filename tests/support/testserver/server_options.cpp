/*
 * Reads the test server's arguments as option/value pairs into a ServerProgramOptions. Each option
 * takes exactly one value, and the first problem ends parsing with an error text. Ports and the
 * version are read as decimal numbers from 0 to 65535, and accounts go into the login script.
 */
#include "tests/support/testserver/server_options.h"

#include <cstdlib>

namespace tavrin::test {

namespace {

// strtol stops at the first non-digit, so "8080x" is refused because end points at 'x'. "-1" and
// "70000" fail the range check.
bool parsePort(const std::string& text, std::uint16_t& out) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0 || value > 65535) return false;
  out = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

std::optional<ServerProgramOptions> parseServerProgramOptions(const std::vector<std::string>& args,
                                                              std::string& error) {
  ServerProgramOptions options;
  bool anyAccount = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Every option needs a following value. A trailing lone argument is reported as missing its
    // value, even if it is not a known option.
    if (i + 1 >= args.size()) {
      error = "missing value after " + arg;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (arg == "--port") {
      if (!parsePort(value, options.port)) error = "bad port: " + value;
    } else if (arg == "--seed") {
      if (!net::parseServerKeyHex(value)) error = "the seed must be 64 hexadecimal digits";
      // A bad seed is stored too, but the error return below discards the options.
      options.seedHex = value;
    } else if (arg == "--account") {
      const auto colon = value.find(':');
      // Only the first colon splits, so the password may be empty or contain colons. An empty name
      // is refused, and a repeated name keeps its last password.
      if (colon == std::string::npos || colon == 0) {
        error = "an account is NAME:PASSWORD";
      } else {
        options.script.accounts[value.substr(0, colon)] = value.substr(colon + 1);
        anyAccount = true;
      }
    } else if (arg == "--handoff-host") {
      options.script.handoffHost = value;
    } else if (arg == "--handoff-port") {
      if (!parsePort(value, options.script.handoffPort)) error = "bad port: " + value;
      options.handoffPortGiven = true;
    } else if (arg == "--map-port") {
      if (!parsePort(value, options.mapPort)) error = "bad port: " + value;
    } else if (arg == "--world") {
      options.worldFile = value;
    } else if (arg == "--map") {
      options.mapOverride = value;
    } else if (arg == "--version") {
      if (!parsePort(value, options.script.acceptedVersion)) error = "bad version: " + value;
    } else {
      error = "unknown option " + arg;
    }
    if (!error.empty()) return std::nullopt;
  }
  // Naming even one account turns off accept-any-login.
  options.script.acceptAnyLogin = !anyAccount;
  return options;
}

}  // namespace tavrin::test
