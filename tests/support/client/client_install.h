// A minimal client installation in a folder: what start-up requires (the tile
// archive with its palettes and tables) and a settings file that points the
// client at a chosen login server.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "client/net/net_timing.h"
#include "client/net/server_identity.h"
#include "tests/support/testserver/test_server.h"  // unusedLoopbackPort

namespace tavrin::test {

// Writes assets/data/tile.dat holding tile.pal, tile.tbl, TileC.pal,
// TILEC.TBL and SObj.tbl (one palette, a few tiles, a few objects).
void writeMinimalTileData(const std::filesystem::path& root);

// Writes settings/tavrin.tvs (masked) with the login server's host, port and
// public key, plus any extra "key=value\n" lines.
void writeClientSettings(const std::filesystem::path& root, const std::string& host, std::uint16_t port,
                         const net::ServerPublicKey& key, const std::string& extraLines = "");

// Network timing for tests: a refused connection gives up at once, without
// retries; every wait for a test server that answers keeps a bound that no
// machine load reaches.
net::NetTiming fastNetTiming();

std::string hexOf(const net::ServerPublicKey& key);

}  // namespace tavrin::test
