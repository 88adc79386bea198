#pragma once
// The models by id: their names (the model manager's key and the stem of the model file) and the
// tile side with which the tile cache cuts an image for them, by device and video memory.
#include "nn/Framework.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace Qorva::NN {

inline constexpr int ModelIdCount = 26;

// The denoise models.
inline constexpr int LowNoiseModel = 14;
inline constexpr int HardNoiseModel = 5;
inline constexpr int JpegNoiseModel = 11;

// One entry of a model's GPU list: this tile needs at least this much video memory.
struct VramTile
{
    std::int16_t minimumGB;
    std::int16_t tile;
};

// The model's name for the run mode; empty for ids outside the table.
std::string_view modelFileName(int id, int runMode);

// The tile side for the model's cache on this machine; 0 when no tile size applies.
int tileSizeFor(int id);
// The same for a given run-mode record.
int tileSizeFor(int id, const RunModeInfo& info);

// The largest tile of the list that the video memory allows; 0 when none does.
int largestTile(std::span<const VramTile> list, int vramGB);

} // namespace Qorva::NN
