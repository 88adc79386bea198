#pragma once
// The image state of one main window: the opened image and the result as display pyramids, the
// planes the preview, the full run and the brushes read and write, one AI tile cache per model,
// the classic stage caches of the preview and of the full run, and the post filter that carries
// changed rectangles of the result into its display pyramid. Building it starts the AI layer;
// destroying it shuts the layer down.
#include "workspace/DenoiseCaches.h"

#include "filter/FltOption.h"
#include "filter/HushwrightCache.h"

#include "storage/image/DataPyramid.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"
#include "storage/core/Region.h"

#include <array>

namespace Qorva {

namespace GUI::PostFilter {

// Copies changed rectangles of a result plane into its display pyramid, while enabled.
class BasePostFilter
{
public:
    virtual ~BasePostFilter() = default;
    virtual void init(DataStorage::PixelPlane* plane, DataStorage::DataPyramid* pyramid);
    virtual void reset();
    virtual void updateRegion(const DataStorage::Region& region);
    virtual void updateRect(const Detail::RectT<int>& rect);
    virtual void updateAll();
    virtual void updatePlane();
    virtual bool applyRegion(const DataStorage::Region& region);
    virtual bool applyRect(const Detail::RectT<int>& rect);

    bool enabled = false;
    DataStorage::PixelPlane* plane = nullptr;
    DataStorage::DataPyramid* pyramid = nullptr;
};

} // namespace GUI::PostFilter

class DenoiseEngine
{
public:
    // Starts the AI layer; throws std::runtime_error "NN::init() failed\n" when it cannot.
    DenoiseEngine();
    ~DenoiseEngine();
    DenoiseEngine(const DenoiseEngine&) = delete;
    DenoiseEngine& operator=(const DenoiseEngine&) = delete;

    // Whether an image has been opened.
    bool hasImage() const { return !sourcePyramid.levels.empty(); }
    // The opened image at full size, sharing its tiles.
    DataStorage::PixelPlane source() const;
    // Rebuilds aiInput and the three AI caches for the image now in sourcePyramid.
    void ResetAICaches();
    // Installs a newly opened (or cropped) image: pyramids, results, caches.
    void setImage(const DataStorage::PixelPlane& image);
    // The AI stages over area into dst at the same place: the model of options (a number of 3 or
    // more runs model 0) through its tile cache, the optional sharpening after it, and the blend
    // with the opened image.
    bool runAI(const FltOption& options, const Detail::RectT<int>& area, DataStorage::PixelPlane& dst,
               DataStorage::ProgressData* progress);

    DataStorage::DataPyramid sourcePyramid;
    DataStorage::DataPyramid resultPyramid;
    DataStorage::PixelPlane aiInput;
    DataStorage::PixelPlane committedResult;
    DataStorage::PixelPlane workingResult;
    GUI::PostFilter::BasePostFilter postFilter;
    std::array<DataUtils::sCache, 3> aiCaches;
    HushwrightCache fullCache;
    HushwrightCache previewCache;
};

// Mixes source into result over area: result (1 - blend / 100) + source blend / 100, every
// channel but alpha, pairing channels by id.
bool blendWithSource(DataStorage::PixelPlane& result, const DataStorage::PixelPlane& source, int blend,
                     const Detail::RectT<int>& area, DataStorage::ProgressData* progress);

} // namespace Qorva
