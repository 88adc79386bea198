#pragma once
// The AI tile cache: each tile is read from the source with a mirrored margin, run through the
// model, and cross-faded into the result plane over the overlaps of its neighbours.
#include "nn/SmartCache.h"

#include "storage/image/PixelFormat.h"

namespace Qorva {

class NoiseCacheAI : public SmartCache
{
public:
    static constexpr int MirrorSize = 64;
    static constexpr int Channels = 3;

    NoiseCacheAI() = default;
    NoiseCacheAI(const QSize& imageSize, int modelId, int tile, int overlap, int noEdgeAlign);
    ~NoiseCacheAI() override;

    bool ProcessTile(const DataStorage::PixelPlane& source, TileRecord& tile, std::uint64_t index,
                     QString* error) override
    {
        return RunNN(source, tile, index, error);
    }
    bool RunNN(const DataStorage::PixelPlane& source, TileRecord& tile, std::uint64_t index, QString* error);

    // Not while either cache runs tiles.
    void swap(NoiseCacheAI& other);

    // Interleaved blue, green, red floats: the layout of every buffer and of the model's tensors.
    static const DataStorage::PixelFormat& pixelFormat();

    int model = 0;
    std::vector<float> input;   // the square model input, (tile + 128)^2 pixels at most
    std::vector<float> output;  // the model output, as floats
    std::vector<float> tileOut; // the tile's own tile x tile result
    std::vector<float> acc;     // the result over the tile's set area, rows tile pixels apart
    DataStorage::PixelPlane result;

private:
    void crossFade(const TileRecord& record, std::uint64_t index);
    void reportFailure(const std::string& text, QString* error) const;
};

// Fills a side x side buffer of interleaved pixels around its core (filled) rectangle by mirroring:
// the source row or column bounces through the core, repeating the edge at each turn.
void mirrorFill(float* pixels, int side, int channels, const Detail::RectT<int>& core);

} // namespace Qorva
