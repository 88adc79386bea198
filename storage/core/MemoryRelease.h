#pragma once

namespace Qorva::DataStorage {

// Gives the pages of memory freed during a run back to the system: the work buffers a run frees on
// many worker threads stay in those threads' pools of the allocator, where later runs on other
// threads do not reuse them. Called after a run, never inside a loop.
void giveBackFreeMemory();

// Large blocks (megatile scratch buffers, whole rows and planes) always come straight from the
// system and go straight back when freed, instead of the allocator's default of raising that limit
// after each such free, which lets them settle in the per-thread pools and fragment them. The worker
// pool calls this before it starts its threads. (Tile blocks, the bulk of the traffic, come from the
// channel store's own pool.)
void keepLargeBlocksOutOfThreadPools();

} // namespace Qorva::DataStorage
