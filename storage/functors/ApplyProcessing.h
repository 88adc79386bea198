#pragma once

#include "storage/functors/BaseDataProcessing.h"

namespace Qorva::DataStorage {

class ProgressData;

// Tile drivers: apply fn to dst.region of dst.channel, reading sources placed at their offsets. The
// region is clipped to what the destination and every source can supply; each destination tile's
// share is cut into pieces inside one tile of every source, and per piece the functor either
// computes the elements or, where its analysis allows, the piece is left, filled with one computed
// value or copied from a source (whole tiles by sharing tiles). A channel whose type differs from
// fn.argType of its argument ends the program. Progress: one step per destination tile per rect of
// the region; a cancelled progress stops after the current tile.
void applyProcessing2(BaseDataProcessing& fn, const ProcessingTarget& dst, const ProcessingSource& src,
                      ProgressData* progress);
void applyProcessing3(BaseDataProcessing& fn, const ProcessingTarget& dst, const ProcessingSource& src1,
                      const ProcessingSource& src2, ProgressData* progress);
void applyProcessing4(BaseDataProcessing& fn, const ProcessingTarget& dst, const ProcessingSource& src1,
                      const ProcessingSource& src2, const ProcessingSource& src3, ProgressData* progress);
void applyProcessing6(BaseDataProcessing& fn, const ProcessingTarget& dst, const ProcessingSource& src1,
                      const ProcessingSource& src2, const ProcessingSource& src3, const ProcessingSource& src4,
                      const ProcessingSource& src5, ProgressData* progress);

} // namespace Qorva::DataStorage
