#pragma once

#include "storage/core/CmmBridge.h"
#include "storage/tiles/DataChannel.h"
#include "storage/image/DataPalette.h"
#include "storage/image/PixelFormat.h"
#include "storage/core/Region.h"

#include <QObject>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <vector>

namespace Qorva::DataStorage {

class PixelPlane;

// Number of levels of an image pyramid: each level halves the one before until a level fits one tile.
int levelCount(int width, int height);

class DataPyramid;

// One resolution level of a pyramid (DataPyramid::Level): its channels, the area changed since it
// was derived and which of its tiles are valid.
class DataPyramidLevel
{
public:
    DataPyramidLevel();
    DataPyramidLevel(const DataPyramidLevel& other);
    DataPyramidLevel& operator=(const DataPyramidLevel& other);
    ~DataPyramidLevel();

    void setup(DataPyramid* owner, int index, const QSize& size, const PixelFormat& format, bool shareFinest);
    void markChanged(const RectT<int>& rect, int id);
    void updateRect(const RectT<int>& rect, int id);

    DataChannel* channel(const RectT<int>& rect, int id);
    DataChannel* channelRW(const RectT<int>& rect, int id);
    unsigned channelMask(unsigned filter) const;
    int channelType(int id) const;
    int firstChannelType() const;
    int channelCount() const;
    bool hasChannel(int id) const;
    PixelFormat pixelFormat(unsigned mask) const;
    const Qorva::SharedPtr<DataPalette>& palette() const;
    const CMM::ProfilePtr& profile() const;
    RectT<int> rect() const { return {0, 0, size.width(), size.height()}; }

    void getData(const RectT<int>& rect, void* dst, unsigned rowBytes, const PixelFormat& format);
    void getPaletteColors(const RectT<int>& rect, std::uint32_t* dst, int rowBytes, const DataPalette& palette);
    void copyRegionFromPlane(const PixelPlane& plane, unsigned mask, const Region& area, const PointT<int>& offset);

    DataPyramid* owner = nullptr;
    QSize size;
    int tilesX = 0;
    int tilesY = 0;
    int index = -1;
    DataChannel* channels[17] = {};
    Region changed;
    std::vector<std::uint32_t> tileValid;
    mutable std::atomic<int> lock{0};

private:
    friend class DataPyramid;
    void releaseChannels();
    bool isWorking() const;
};

// An image as a stack of resolution levels for display. The working level holds the content; every
// other level is derived from its neighbour toward the working level, lazily and tile by tile, when
// it is read. Used by the thread that owns it.
class DataPyramid : public QObject
{
    Q_OBJECT
    friend class DataPyramidLevel;

public:
    using Level = DataPyramidLevel;

    DataPyramid();
    DataPyramid(const DataPyramid& other);
    DataPyramid(const Qorva::SharedPtr<DataPalette>& palette, const QSize& size, const CMM::ProfilePtr& profile);
    DataPyramid(const PixelFormat& format, const QSize& size, const CMM::ProfilePtr& profile);
    explicit DataPyramid(const PixelPlane& plane);
    DataPyramid(unsigned channelMask, int elementType, const QSize& size, const CMM::ProfilePtr& profile);
    DataPyramid(int elementType, const QSize& size);
    ~DataPyramid() override;

    DataPyramid& operator=(const DataPyramid& other);
    void setPlane(const PixelPlane& plane);
    void replaceFrom(const PixelPlane& plane, const Region& changedArea);
    void replaceFromPyramid(const DataPyramid& src, const Region& changedArea);
    void swap(DataPyramid& other);
    void resize(const QSize& size);
    void setProfile(const CMM::ProfilePtr& profile);
    void setCurrentLevel(int level, bool keepContent);
    int levelForScale(double& scale) const;
    void emitUpdated();

    DataChannel* channel(int id);
    DataChannel* channel(const RectT<int>& rect, int id);
    DataChannel* channelRW(int id);
    bool hasChannel(int id) const;
    PixelFormat pixelFormat(unsigned mask) const;
    void setChannel(int id, const DataChannel& channel, const Region& changedArea);

    // ---- transfers into the working level ----
    void copyChannel(const DataChannel& channel, int id, const RectT<int>& srcRect, const PointT<int>& dstPos);
    void copyChannelRegion(const Region& area, const DataChannel& channel, int id, const PointT<int>& offset);
    void copyFromPyramid(const DataPyramid& src, unsigned mask, const RectT<int>& srcRect, const PointT<int>& dstPos);
    void copyFromPlane(const PixelPlane& plane, unsigned mask, const RectT<int>& srcRect, const PointT<int>& dstPos);
    void convertFromPlane(const PixelPlane& plane, const RectT<int>& srcRect, const PointT<int>& dstPos);
    void fillRect(const RectT<int>& rect, const void* pixel, const PixelFormat& format);
    void fillRegion(const Region& region, const void* pixel, const PixelFormat& format);
    void setData(const RectT<int>& rect, const void* src, unsigned rowBytes, const PixelFormat& format);
    void setConverted(const RectT<int>& rect, const void* src, unsigned rowBytes, const CMM::cProcessing& processing);

    Level& workingLevel() { return levels[std::size_t(currentLevel)]; }
    const Level& workingLevel() const { return levels[std::size_t(currentLevel)]; }

    Region changed;
    int currentLevel = 0;
    std::vector<Level> levels;
    Qorva::SharedPtr<DataPalette> palette;
    CMM::ProfilePtr profile;
    int averageLevels = 1;

    // The next number of the process-wide transaction counter: 1 follows the largest value, 0 is
    // never handed out.
    static int nextTransaction();
    // The number that follows previous: 1 after the largest int (and after -1), else previous + 1.
    static int transactionAfter(int previous);

signals:
    void Recreated(int transaction);
    void Updated(int transaction);
    void PaletteChanged(int transaction);
    void ProfileChanged(int transaction);

private:
    void init(const PixelFormat& format, const QSize& size, const Qorva::SharedPtr<DataPalette>& palette,
              const CMM::ProfilePtr& profile, bool shareFinest);
    void repointLevels();
    void takeOver(const PixelPlane* plane, const DataPyramid* src, const Region& area);
    void makeLevelZeroWorking();
    void publishUpdated();
    void convertRectFromPlane(const PixelPlane& plane, const CMM::cProcessing& processing, const RectT<int>& srcRect,
                              const PointT<int>& dstPos);
};

// Makes the slot's channel private to the slot (a new object sharing the tiles when it is shared).
DataChannel* detachChannel(DataChannel*& slot);

} // namespace Qorva::DataStorage
