#pragma once

#include "storage/tiles/ChangedAreas.h"
#include "storage/core/CmmBridge.h"
#include "storage/tiles/DataChannel.h"
#include "storage/image/DataPalette.h"
#include "storage/image/PixelFormat.h"
#include "storage/core/Region.h"

#include <QSize>

#include <atomic>

namespace Qorva::DataStorage {

class DataPyramid;
class DataPyramidLevel;

// An image: up to 31 tiled channels addressed by channel id, with a common element type, an optional
// palette and an optional colour profile. Copies share the channel objects; a holder makes a channel
// unique (channelRW, channelWO) before writing into it.
class PixelPlane : public Qorva::RefCounted<Qorva::MultiThreadedLocks>, public Qorva::Tagged
{
public:
    PixelPlane();
    PixelPlane(const PixelPlane& other);
    PixelPlane(PixelPlane&& other) noexcept;
    PixelPlane(const DataChannel& channel, int id);
    PixelPlane(const PixelFormat& format, const QSize& size, const CMM::ProfilePtr& profile);
    PixelPlane(unsigned mask, int elementType, const QSize& size, const CMM::ProfilePtr& profile);
    explicit PixelPlane(const DataPyramid& pyramid);
    explicit PixelPlane(const DataPyramidLevel& level);
    ~PixelPlane() override;

    PixelPlane& operator=(const PixelPlane& other);
    PixelPlane& operator=(PixelPlane&& other) noexcept;
    void assignFromPyramid(const DataPyramid& pyramid);
    void assignFromLevel(const DataPyramidLevel& level);

    QSize size() const { return {width, height}; }
    RectT<int> bounds() const { return {0, 0, width, height}; }

    // ---- channel slots ----
    void setChannel(int id, const DataChannel& channel);
    void addChannel(int id, int elementType);
    DataChannel* channel(int id) const;
    DataChannel* channelRW(int id);
    DataChannel* channelRef(int id) { return channelRW(id); }
    DataChannel* channelWO(int id);
    unsigned channelMask(unsigned filter) const;
    int channelType(int id) const;
    int pixelType() const;
    bool hasChannel(int id) const;
    PixelFormat pixelFormat(unsigned mask) const;
    void removeChannel(int id);
    void setProfile(const CMM::ProfilePtr& profile);
    bool isProfileCompatible(const CMM::ProfilePtr& profile) const;

    // ---- whole plane ----
    void resize(const QSize& size, bool keepContent);
    void swap(PixelPlane& other);
    void swapChannel(int id, PixelPlane& other, int otherId);

    // ---- copies between planes ----
    void copyRect(const PixelPlane& src, unsigned mask, const RectT<int>& srcRect, const PointT<int>& dstPoint);
    void copyRegion(const Region& region, const PixelPlane& src, unsigned mask, const PointT<int>& offset);
    void copyRegionFrom(const PixelPlane& src, unsigned mask, const Region& region, const PointT<int>& offset);
    void copyChangedAreas(const ChangedAreas& areas, const PixelPlane& src, const PointT<int>& offset);
    void copyChangedAreasFrom(const PixelPlane& src, const ChangedAreas& areas, const PointT<int>& offset);
    void copyChannelRegion(const Region& region, const DataChannel& src, int id, const PointT<int>& offset);
    bool tryShareWhole(const PixelPlane& src, unsigned mask, const RectT<int>& srcRect, const PointT<int>& dstPoint);

    // ---- fills ----
    void fillRect(const RectT<int>& rect, const void* pixel, const PixelFormat& format);
    void fillRegion(const Region& region, const void* pixel, const PixelFormat& format);
    void fillChangedAreas(const ChangedAreas& areas, const void* pixel, const PixelFormat& format);

    // ---- colour conversion ----
    void convertRect(const PixelPlane& src, const RectT<int>& srcRect, const PointT<int>& dstPoint);
    void convertRegion(const PixelPlane& src, const Region& region, const PointT<int>& offset);
    void convertColorChannels(const PixelPlane& src, const CMM::cProcessing& processing, const RectT<int>& srcRect,
                              const PointT<int>& dstPoint);
    void convertColorChannelsRegion(const PixelPlane& src, const CMM::cProcessing& processing, const Region& region,
                                    const PointT<int>& offset);
    void copyFromLevel(const DataPyramidLevel& level, const RectT<int>& srcRect, const PointT<int>& dstPoint);
    void copyFromPyramid(const DataPyramid& pyramid, const RectT<int>& srcRect, const PointT<int>& dstPoint);
    bool tryShareWholeLevel(const DataPyramidLevel& level, unsigned mask, const RectT<int>& srcRect,
                            const PointT<int>& dstPoint);

    // ---- interleaved pixels ----
    void getData(const RectT<int>& rect, void* buffer, unsigned rowBytes, const PixelFormat& format) const;
    void setData(const RectT<int>& rect, const void* buffer, unsigned rowBytes, const PixelFormat& format);
    void getConverted(const RectT<int>& rect, void* buffer, unsigned rowBytes, const CMM::cProcessing& processing) const;
    void setConverted(const RectT<int>& rect, const void* buffer, unsigned rowBytes,
                      const CMM::cProcessing& processing);

    int width = 0;
    int height = 0;
    int tilesX = 0;
    int tilesY = 0;
    int count = 0;
    int type = 0;
    Qorva::SharedPtr<DataPalette> palette;
    CMM::ProfilePtr profile;
    Qorva::SharedPtr<DataChannel> channels[ChannelSlots];

private:
    void initGrid(int w, int h);
    void copyRegionsOf(const PixelPlane& src, unsigned mask, const ChangedAreas* areas, const Region& region,
                       const PointT<int>& offset, bool destCoords);
    void afterChannelAdded(const DataChannel& added, bool takeSize);
    void copyChannelsFromLevel(const DataPyramidLevel& level, unsigned mask, const RectT<int>& srcRect,
                               const PointT<int>& dstPoint);
    void convertColorChannelsFromLevel(const DataPyramidLevel& level, const CMM::cProcessing& processing,
                                       const RectT<int>& srcRect, const PointT<int>& dstPoint);

    mutable std::atomic<int> lock{0};
};

// Interleaved transfer between a plane and a buffer laid out by format; rowBytes 0 means packed rows
// of the unclipped rectangle.
template <typename Plane>
void tGetData(const Plane& plane, const RectT<int>& rect, void* buffer, unsigned rowBytes, const PixelFormat& format);
template <typename Plane>
void tSetData(Plane& plane, const RectT<int>& rect, const void* buffer, unsigned rowBytes, const PixelFormat& format);

CMM::ProcessingPtr planeCMMProcessing(const PixelPlane& src, const PixelPlane& dst);
CMM::ProcessingPtr levelCMMProcessing(const DataPyramidLevel& src, const PixelPlane& dst);

// Moves n consecutive elements from in-tile index start between tiles and interleaved pixels, one tile
// accessor per format entry with a non-zero channel id, without conversion; nothing for a format
// without one common 1-, 2- or 4-byte element type.
void gatherPixels(void* pixels, const DataChannel::TileReadOnly* readers, const PixelFormat& format, int start, int n);
void scatterPixels(DataChannel::TileReadWrite* writers, const void* pixels, const PixelFormat& format, int start,
                   int n);

} // namespace Qorva::DataStorage
