#pragma once

#include <cstddef>
#include <cstdint>

// Views into the uniform-tile cache for diagnostics and tests.
namespace Qorva::DataStorage {

std::size_t uniformTileCacheSize();
// Drops every cache entry that no channel uses.
void pruneUniformTileCache();
std::uint32_t uniformTileKey(const void* value, int elementSize);
// Free tile blocks kept for reuse: on the shared lists and at hand on the calling thread.
std::size_t pooledTileBlocks();

} // namespace Qorva::DataStorage
