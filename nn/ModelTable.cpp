#include "nn/ModelTable.h"

#include <algorithm>

namespace Qorva::NN {

namespace {

struct ModelRow
{
    int id;
    std::string_view name;
    int cpuTile;
    std::span<const VramTile> gpuTiles;
};

constexpr VramTile denoiseGpuTiles[] = {{3, 1024}};

// The models this program requests; the other ids of the table have no name and no tile size.
constexpr ModelRow modelRows[] = {
    {0, "Unknown", 0, {}},
    {HardNoiseModel, "HardNoise_v2", 1024, denoiseGpuTiles},
    {JpegNoiseModel, "JpegNoise_v2", 1024, denoiseGpuTiles},
    {LowNoiseModel, "LowNoise_v2", 1024, denoiseGpuTiles},
};

const ModelRow* rowOf(int id)
{
    const auto found = std::find_if(std::begin(modelRows), std::end(modelRows),
                                    [id](const ModelRow& row) { return row.id == id; });
    return found == std::end(modelRows) ? nullptr : found;
}

} // namespace

std::string_view modelFileName(int id, int)
{
    const ModelRow* row = rowOf(id);
    return row ? row->name : std::string_view();
}

int largestTile(std::span<const VramTile> list, int vramGB)
{
    int tile = 0;
    for (const VramTile& entry : list)
        if (entry.minimumGB <= vramGB)
            tile = std::max(tile, static_cast<int>(entry.tile));
    return tile;
}

int tileSizeFor(int id, const RunModeInfo& info)
{
    if (info.frameworkType != static_cast<int>(FrameworkType::Onxxruntime))
        return 0;
    const ModelRow* row = rowOf(id);
    if (!row)
        return 0;
    if (info.gpuUsable) {
        if (const int tile = largestTile(row->gpuTiles, info.vramGB))
            return tile;
    }
    return row->cpuTile;
}

int tileSizeFor(int id) { return tileSizeFor(id, runModeInfo()); }

} // namespace Qorva::NN
