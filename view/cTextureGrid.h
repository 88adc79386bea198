#pragma once
// The visible part of one pyramid level kept resident as 128 x 128 texture cells, each with the four
// device corners it is drawn at, uploaded nearest first within a measured budget of cells per 33 ms.
// What a cell's texels are (format, layout, conversion to the monitor profile) is decided by the
// cache entry that every grid showing the same pyramid with a compatible channel set shares.
#include "app/DAffineTransform.h"
#include "cmm/cProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"
#include "storage/image/DataPalette.h"
#include "storage/image/DataPyramid.h"
#include "storage/image/PixelFormat.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/Region.h"
#include "view/cTexture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Qorva::GPU {

using Qorva::Detail::RectT;

class cTextureGrid
{
public:
    static constexpr int CellSize = 128;

    struct sCacheEntry;
    using EntryPtr = Qorva::SharedPtr<sCacheEntry>;

    struct sNodeInfo
    {
        int flags = 0;
        std::unique_ptr<cTexture> texture;
        float corners[8] = {};
        RectT<int> deviceBounds{};
        int size[2] = {0, 0};
    };
    struct QueueEntry
    {
        int key;
        RectT<int> rect;
        sNodeInfo* node;
    };

    cTextureGrid() = default;
    ~cTextureGrid();
    cTextureGrid(const cTextureGrid&) = delete;
    cTextureGrid& operator=(const cTextureGrid&) = delete;

    bool SetSource(Qorva::DataStorage::DataPyramid* pyramid, std::uint32_t requested,
                   const CMM::cProfile::ptr_t& monitor);
    int Update(const RectT<int>& range, int levelIndex, const double viewScale[2], const Qorva::DAffineTransform& t,
               int minMode, int magMode, bool uniformCheck);
    void AddCellAreas(Qorva::DataStorage::Region& region, const RectT<int>& clip) const;
    void ReleaseTextures();
    bool HasResidentTexture() const;
    bool HasValidSource() const;
    bool HasSource() const;
    void Reset(int newTransaction);
    void SourceUpdated(int newTransaction);
    int TextureFormat() const;

    int Columns() const { return columns; }
    int Rows() const { return rows; }
    sNodeInfo& Node(int column, int row) { return cells[std::size_t(row) * std::size_t(columns) + std::size_t(column)]; }
    const sNodeInfo& Node(int column, int row) const
    {
        return cells[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
    }

    static int channelSetClass(std::uint32_t mask);
    static void ReleaseEntry(EntryPtr& entry);
    static CMM::cProcessing::ptr_t makeDisplayCMMProcessing(const CMM::cXForm::ptr_t& transform);
    static std::vector<EntryPtr>& entryList();
    // The millisecond clock of the budget (a steady clock unless a test drives it).
    using Clock = std::function<std::int64_t()>;
    static void setClock(Clock clock);

    RectT<int> imageRect{};
    RectT<int> cellRange{};
    int level = -1;
    double scale[2] = {0, 0};
    RectT<int> deviceRect{};
    int minFilterMode = 3;
    int magFilterMode = 0;
    std::vector<sNodeInfo> cells;
    int columns = 0;
    int rows = 0;
    int pending = 0;
    std::vector<QueueEntry> queue;
    int budget = -1;
    bool lookupPending = true;
    int transaction = -1;
    EntryPtr entry;

private:
    void layout(const RectT<int>& range, int levelIndex, const double viewScale[2], const Qorva::DAffineTransform& t,
                int minMode, int magMode);
    void geometry(const Qorva::DAffineTransform& t);
    void buildQueue(int dx, int dy);
    void upload(sNodeInfo& node, const RectT<int>& rect, int minMode, int magMode, bool uniformCheck);
    RectT<int> cellRect(int column, int row) const;
    void resize(const RectT<int>& range);
    static std::int64_t now();
};

struct cTextureGrid::sCacheEntry : public Qorva::RefCounted<Qorva::MultiThreadedLocks>
{
    explicit sCacheEntry(Qorva::DataStorage::DataPyramid* source) : pyramid(source) {}
    void Init(int newTransaction, std::uint32_t set, const CMM::cProfile::ptr_t& monitor);
    bool ReadLevel(int levelIndex, const RectT<int>& rect, std::uint8_t* dst, int pitch);
    // Marks level-0 rectangles dirty on every level of the level cache.
    void InvalidateCache(const Qorva::DataStorage::Region& changed);

    struct CacheLevel
    {
        Qorva::DataStorage::PixelPlane plane;
        Qorva::DataStorage::Region dirty;
    };

    Qorva::DataStorage::DataPyramid* pyramid;
    std::uint32_t channelSet = 0;
    int textureFormat = FormatNone;
    Qorva::DataStorage::PixelFormat textureLayout;
    std::uint32_t sourceCode = 0;
    std::uint32_t destCode = 0;
    CMM::cXForm::ptr_t transform;
    CMM::cProcessing::ptr_t processing;
    Qorva::DataStorage::PixelFormat sourceLayout;
    Qorva::DataStorage::PixelFormat cmmOutputLayout;
    int mode = 0;
    int transaction = 0;
    std::vector<CacheLevel> levelCache;
    Qorva::DataStorage::DataPalette palette;
    bool paletteDirty = false;
    bool maskChannels = false;

private:
    void updateLevelCache(int levelIndex, const RectT<int>& rect);
    void convertRect(int levelIndex, const RectT<int>& rect);
    void readChannels(int levelIndex, const RectT<int>& rect, std::uint8_t* dst, int pitch, bool masked);
    void buildLevelCache();
};

// The box of a rectangle's four mapped corners, outward to integers, at least one pixel each way.
RectT<int> mapRectToInt(const Qorva::DAffineTransform& t, double x1, double y1, double x2, double y2);

} // namespace Qorva::GPU
