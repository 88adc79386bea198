#include "storage/tiles/ChannelTileReader.h"

namespace Qorva::DataStorage {

ChannelTileReader::ChannelTileReader(DataChannel* channel) : accessor(channel, -1) {}

void ChannelTileReader::moveTo(const int tile[2])
{
    const DataChannel* ch = accessor.channel;
    accessor.switchTo(ch ? tile[0] + tile[1] * ch->tilesX : -1);
}

void ChannelTileReader::setChannel(DataChannel* channel)
{
    accessor = DataChannel::TileReadOnly(channel, -1);
}

ChannelTileWriter::ChannelTileWriter(DataChannel* channel) : accessor(channel, -1, false) {}

void ChannelTileWriter::moveTo(const int tile[2])
{
    const DataChannel* ch = accessor.channel;
    accessor.switchTo(ch ? tile[0] + tile[1] * ch->tilesX : -1);
}

void ChannelTileWriter::setChannel(DataChannel* channel)
{
    accessor = DataChannel::TileReadWrite(channel, -1, false);
}

TileNeighbourhoodReader::TileNeighbourhoodReader(DataChannel* channel)
    : accessors{{channel, -1}, {channel, -1}, {channel, -1}, {channel, -1}, {channel, -1}}
{}

void TileNeighbourhoodReader::moveTo(const int tile[2])
{
    x = tile[0];
    y = tile[1];
    const DataChannel* ch = accessors[Centre].channel;
    const int w = ch ? ch->tilesX : 0;
    const int h = ch ? ch->tilesY : 0;
    accessors[Centre].switchTo(x < w && y < h ? x + y * w : -1);
    accessors[Above].switchTo(x < w && y > 0 ? x + (y - 1) * w : -1);
    accessors[Left].switchTo(x > 0 && y < h ? (x - 1) + y * w : -1);
    accessors[Right].switchTo(x + 1 < w && y < h ? (x + 1) + y * w : -1);
    accessors[Below].switchTo(x < w && y + 1 < h ? x + (y + 1) * w : -1);
}

} // namespace Qorva::DataStorage
