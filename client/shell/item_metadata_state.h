// The item metadata: the records, their synchronisation and the cache file.
#pragma once

#include <string>

#include "client/net/metadata_sync.h"

namespace tavrin::core {

struct ItemMetadataState {
  net::ItemMetadata itemMetadata;
  net::MetadataSync metadataSync;
  std::string metaCacheFile = net::metaCachePath();
};

}  // namespace tavrin::core
