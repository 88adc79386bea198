#pragma once
// The sensor readers of raw development: each copies the values LibRaw has unpacked into a 16-bit
// plane, one sample per pixel in the channel of its filter colour (0 in the others), builds the
// sensor's colour pattern, counts a histogram per colour, estimates missing black levels and the
// automatic neutral. Each returns false after a critical log line of "lib.ff".
#include "formats/raw/CameraSensor.h"

#include <QtGlobal>

class LibRaw;

namespace Qorva::DataStorage {
class PixelPlane;
}

namespace Qorva::Document::FileFormat {

// Limits of the raw reader, process-wide. A raw area above maxPixels is refused before anything
// is allocated for it; LibRaw is given maxRawMemoryMb for its own buffers; each LibRaw call may
// run timeLimitMs of wall-clock time before it is cancelled.
struct RawLimits {
    qint64 maxPixels = qint64(250) * 1000 * 1000;
    unsigned maxRawMemoryMb = 2048;
    int timeLimitMs = 120000;
};
RawLimits& rawLimits();

// Colour number of a filter letter: R 0, G 1, B 2, E 3; another letter logs and gives -1.
int color_num_by_char(char letter);

bool ReadBayerImage(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& processor);
bool ReadDirectRafImage(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& processor);
bool ReadRafImage(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& processor);
bool ReadFullColorImage(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& processor);
bool ReadGMCYImage(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& processor);

} // namespace Qorva::Document::FileFormat
