#pragma once

#include "storage/core/Rect.h"
#include "storage/core/RefCounted.h"
#include "storage/core/Region.h"

#include <cstdint>

namespace Qorva::DataStorage {

class DataChannel;

// A per-element operation over one destination and one to five sources, applied piece by piece by
// the tile drivers. A piece lies inside one 64 x 64 tile of every argument; rows of every argument
// are 64 elements apart, and a piece as wide as a tile may arrive as one run of 64 * rows elements.
//
// analyseK gets, per source, the tile's single value when that tile is uniform (null otherwise) and
// answers: -2 leave the destination, -1 compute one element and fill, 0 process, k >= 1 the result is
// source k. It may set a case for the processN call that follows.
class BaseDataProcessing : public Qorva::RefCounted<Qorva::MultiThreadedLocks>
{
public:
    BaseDataProcessing() = default;
    ~BaseDataProcessing() override = default;

    virtual void setOpacity(float o) { opacity = o; }
    // Element type code expected for argument index (0 the destination); 0 for any other index.
    virtual int argType(int index) const = 0;
    virtual bool isTrivial() const { return false; }

    virtual int analyse5(const void* u1, const void* u2, const void* u3, const void* u4, const void* u5)
    {
        return u1 && u2 && u3 && u4 && u5 ? -1 : 0;
    }
    virtual int analyse4(const void* u1, const void* u2, const void* u3, const void* u4)
    {
        return u1 && u2 && u3 && u4 ? -1 : 0;
    }
    virtual int analyse3(const void* u1, const void* u2, const void* u3) { return u1 && u2 && u3 ? -1 : 0; }
    virtual int analyse2(const void* u1, const void* u2) { return u1 && u2 ? -1 : 0; }
    virtual int analyse1(const void* u1) { return u1 ? -1 : 0; }

    virtual void process6(void*, const void*, const void*, const void*, const void*, const void*, const int[2], int) {}
    virtual void process5(void*, const void*, const void*, const void*, const void*, const int[2], int) {}
    virtual void process4(void*, const void*, const void*, const void*, const int[2], int) {}
    virtual void process3(void*, const void*, const void*, const int[2], int) {}
    virtual void process2(void*, const void*, const int[2], int) {}

    // The opacity as last set, unclamped.
    float opacity = 0.0f;
    // Read only by compositing functors.
    bool subtractive = false;
};

using DataProcessingPtr = Qorva::SharedPtr<BaseDataProcessing>;

// The destination of a tile driver: the area to compute and what to do with the part of it that no
// source covers.
struct ProcessingTarget
{
    DataChannel* channel = nullptr;
    Region region;
    // Fill the part of region that clipping removed with fillValue (an 8-bit value, converted to the
    // channel's type: 255 is 65535 in 16-bit and 1.0 in float channels).
    bool fillOutside = false;
    std::uint8_t fillValue = 0;
};

// A source of a tile driver: destination element (x, y) reads element (x - offset.x, y - offset.y).
struct ProcessingSource
{
    const DataChannel* channel = nullptr;
    PointT<int> offset;
};

// Critical "( %d, %d, %d ) unsupported parameters type" (or the two-code form) in "lib.ds".
void logUnsupportedTypes(int dstType, int srcType);
void logUnsupportedTypes(int dstType, int aType, int bType);

} // namespace Qorva::DataStorage
