#pragma once

#include "storage/tiles/DataChannel.h"

namespace Qorva::DataStorage {

// Cursors that move a tile accessor by tile coordinates. A cursor belongs to one thread at a time.

class ChannelTileReader
{
public:
    explicit ChannelTileReader(DataChannel* channel);

    // Switches to tile x + y * tiles across.
    void moveTo(const int tile[2]);
    // Another channel, at no tile until the next move.
    void setChannel(DataChannel* channel);
    const void* data() const { return accessor.data; }

    DataChannel::TileReadOnly accessor;
};

// Writes through DataChannel::TileReadWrite without the full uniformity check; moving onto a shared
// tile makes it private first.
class ChannelTileWriter
{
public:
    explicit ChannelTileWriter(DataChannel* channel);

    void moveTo(const int tile[2]);
    void setChannel(DataChannel* channel);
    void* data() const { return accessor.data; }

    DataChannel::TileReadWrite accessor;
};

// A tile with its four neighbours; a neighbour outside the channel is no tile.
class TileNeighbourhoodReader
{
public:
    enum Position { Centre, Above, Left, Right, Below, Count };

    explicit TileNeighbourhoodReader(DataChannel* channel);

    void moveTo(const int tile[2]);
    const void* data(Position p) const { return accessors[p].data; }

    DataChannel::TileReadOnly accessors[Count];
    int x = -1;
    int y = -1;
};

} // namespace Qorva::DataStorage
