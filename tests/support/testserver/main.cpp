// Test server program: a login server and a map server on loopback for
// running the client or tests against. See kServerProgramUsage.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/demo_world_file.h"

#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/testserver/server_options.h"

int main(int argc, char** argv) {
  using namespace tavrin::test;
  // The program name is dropped, so the help flag is recognised only as the very first argument.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kServerProgramUsage, stdout);
    return 0;
  }
  std::string error;
  const auto options = parseServerProgramOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "tavrin_test_server: %s\n%s", error.c_str(), kServerProgramUsage);
    // Exit code 2 means the options were rejected; exit code 1 below means setup or serving failed
    // after parsing.
    return 2;
  }
  try {
    TestKeyPair keys = TestKeyPair::generate();
    // With a seed the key pair comes from the given hex, so clients can be set up with a known
    // server key; otherwise a fresh pair is generated on each run.
    if (options->seedHex) keys = TestKeyPair::fromSeed(*tavrin::net::parseServerKeyHex(*options->seedHex));
    MapServerScript world;
    std::optional<DemoWorldFile> demoWorld;
    LoginServerScript script = options->script;
    if (!options->worldFile.empty()) {
      std::ifstream in(options->worldFile);
      if (!in) throw std::runtime_error("cannot read " + options->worldFile);
      std::stringstream text;
      text << in.rdbuf();
      std::string error;
      demoWorld = parseDemoWorldFile(text.str(), error);
      if (!demoWorld) throw std::runtime_error(options->worldFile + ": " + error);
      // A map override replaces only the world file's map path; the rest of the world file still
      // applies.
      world = demoWorldScript(*demoWorld, options->mapOverride.empty() ? demoWorld->mapPath : options->mapOverride);
      // World-file accounts are merged into the script's accounts, and the file's password wins
      // when a name appears in both.
      for (const auto& [name, password] : demoWorld->accounts) script.accounts[name] = password;
      if (!demoWorld->accounts.empty()) script.acceptAnyLogin = false;
    }
    // A demo world serves its own item data; without one, a small sample.
    if (!demoWorld) {
      world.metadata = {
          makeMetadataBlob("weapons", {{"Wooden Sword", {"1", "12", "3", "Warrior"}},
                                       {"Iron Axe", {"1", "30", "7", "Warrior"}}}),
          makeMetadataBlob("armour", {{"Cloth Robe", {"2", "40", "0", "Any"}}}),
      };
    }
    // The client of a player reports no frames to the server.
    world.metadataPace = MapServerScript::MetadataPace::WallClock;
    // A character made on the login server enters the map in its own look.
    const auto created = std::make_shared<CreatedCharacters>();
    script.createdCharacters = created;
    world.createdCharacters = created;
    MapServer mapServer(world, keys, options->mapPort);
    std::unique_ptr<DemoRunner> runner;
    // runner is declared after mapServer, so it is destroyed before the map server goes away.
    if (demoWorld) runner = std::make_unique<DemoRunner>(mapServer, *demoWorld, world.world);
    // The login server hands clients to the port the map server actually bound unless a handoff
    // port was given explicitly.
    if (!options->handoffPortGiven) script.handoffPort = mapServer.port();
    LoginServer server(script, keys, options->port);
    // The "ready" line comes after both servers are constructed, so a process reading stdout can
    // connect as soon as it sees it; the flush matters because stdout is usually fully buffered
    // when piped.
    std::printf("port %u\nmap-port %u\nnet.serverKey %s\nready\n",
                static_cast<unsigned>(server.port()), static_cast<unsigned>(mapServer.port()),
                keys.publicKeyHex().c_str());
    std::fflush(stdout);
    char sink[256];
    // The servers run until stdin reaches end-of-file or fails; leaving the try block then
    // destroys server, runner and mapServer in that order.
    while (::read(STDIN_FILENO, sink, sizeof sink) > 0) {
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrin_test_server: %s\n", e.what());
    return 1;
  }
  return 0;
}
