#pragma once

#include "storage/core/CmmBridge.h"
#include "storage/tiles/DataChannel.h"

#include <QColor>
#include <QCursor>
#include <QImage>

namespace Qorva::DataStorage {

class PixelPlane;

// Renders a plane into a QImage (Indexed8, RGB32 or ARGB32), converting colours into targetProfile.
bool toQImage(QImage& image, CMM::ProfilePtr targetProfile, const PixelPlane& plane, bool trueColor);
// Replaces plane with the pixels of image (grey for a plain grey ramp, else blue, green, red, alpha).
bool fromQImage(PixelPlane& plane, const QImage& image);

// Fast 32-bit shrinking: four samples per destination pixel, averaged byte by byte.
QImage scaledImageToSize(const QImage& src, int width, int height);
QImage scaledImage(const QImage& src, int maxSize);

bool planeThumbnail(QImage& out, const PixelPlane& plane, int maxSize);
bool channelThumbnail(QImage& out, const DataChannel& channel, const QColor& color, int maxSize);
// Every element becomes the entry of its value in a 256-entry ramp from `from` to `to`.
void channelImage(QImage& out, const DataChannel& channel, const QColor& from, const QColor& to);

// A cursor from ":/cursors/<name>" or ":/cursors/Resources/<name>"; the arrow when neither exists.
QCursor loadCursor(const char* name, int hotX, int hotY);

} // namespace Qorva::DataStorage
