#include "workspace/DenoiseEngine.h"

#include "workspace/WorkspaceLog.h"

#include "app/QorvaApplication.h"
#include "nn/Framework.h"
#include "nn/FrameworkApi.h"
#include "nn/ManagerCore.h"
#include "nn/ModelTable.h"

#include "storage/functors/ApplyProcessing.h"
#include "storage/functors/DataProcessing3.h"
#include "storage/image/PixelFormat.h"

#include <stdexcept>
#include <span>
#include <string_view>

namespace Qorva {

namespace GUI::PostFilter {

void BasePostFilter::init(DataStorage::PixelPlane* p, DataStorage::DataPyramid* d)
{
    plane = p;
    pyramid = d;
    enabled = true;
}

void BasePostFilter::reset()
{
    enabled = false;
    plane = nullptr;
    pyramid = nullptr;
}

void BasePostFilter::updateRegion(const DataStorage::Region& region)
{
    if (enabled)
        applyRegion(region);
}

void BasePostFilter::updateRect(const Detail::RectT<int>& rect)
{
    if (enabled)
        applyRect(rect);
}

void BasePostFilter::updateAll()
{
    if (!enabled)
        return;
    applyRect(pyramid && !pyramid->levels.empty() ? pyramid->levels.front().rect() : Detail::RectT<int>{});
}

void BasePostFilter::updatePlane()
{
    if (enabled && plane)
        applyRect(plane->bounds());
}

bool BasePostFilter::applyRegion(const DataStorage::Region& region)
{
    for (const auto& r : region.rects)
        if (!applyRect(r))
            return false;
    return true;
}

bool BasePostFilter::applyRect(const Detail::RectT<int>& rect)
{
    if (!plane || !pyramid || pyramid->levels.empty())
        return true;
    Detail::RectT<int> clipped = rect;
    clipped.intersect(pyramid->levels.front().rect());
    if (clipped.isEmpty())
        return true;
    pyramid->copyFromPlane(*plane, plane->channelMask(DataStorage::AllChannelsMask), clipped,
                           {clipped.x1, clipped.y1});
    pyramid->emitUpdated();
    return true;
}

} // namespace GUI::PostFilter

namespace {

void engineLogSink(int level, const std::string& message)
{
    const QByteArray text = QByteArray::fromStdString(message).trimmed();
    if (level >= 3)
        qCWarning(NN::logCategory, "%s", text.constData());
    else if (level == 2)
        qCInfo(NN::logCategory, "%s", text.constData());
    else
        qCDebug(NN::logCategory, "%s", text.constData());
}

} // namespace

DenoiseEngine::DenoiseEngine()
{
    NN::logSink.store(&engineLogSink);
    NN::initDefault(std::string());
    if (!NN::isInitialized()) {
        if (auto* app = QorvaApplication::instance())
            app->show_dialog(QStringLiteral("ERROR"), QStringLiteral("NN::init() failed"), QMessageBox::Ok);
        throw std::runtime_error("NN::init() failed\n");
    }
    const bool gpu = NN::hasAccelerator(*NN::framework());
    const int device = gpu ? 2 : 1;
    const NN::RunModeInfo info = NN::runModeInfo();
    qCDebug(logWorkspace, "RunMode = %s, GPU usable: %s, VRAM %d", device == 2 ? "GPU" : "CPU",
            info.gpuUsable ? "true" : "false", int(info.vramGB));
    const std::string_view models[] = {NN::modelFileName(NN::HardNoiseModel, device),
                                       NN::modelFileName(NN::JpegNoiseModel, device),
                                       NN::modelFileName(NN::LowNoiseModel, device)};
    const std::span<const std::string_view> none;
    if (device == 1)
        NN::ManagerCore::instance()->prepare(models, none);
    else
        NN::ManagerCore::instance()->prepare(none, models);
    postFilter.init(&workingResult, &resultPyramid);
}

DenoiseEngine::~DenoiseEngine()
{
    postFilter.reset();
    NN::shutdown();
}

DataStorage::PixelPlane DenoiseEngine::source() const
{
    return DataStorage::PixelPlane(sourcePyramid);
}

void DenoiseEngine::ResetAICaches()
{
    aiInput = aiInputOf(source());
    const int modes[] = {0, 1, 2};
    for (int mode : modes) {
        DataUtils::sCache fresh(aiInput.size(), aiModelId(mode));
        aiCaches[std::size_t(mode)].swap(fresh);
    }
}

void DenoiseEngine::setImage(const DataStorage::PixelPlane& image)
{
    sourcePyramid.setPlane(image);
    resultPyramid.setPlane(image);
    committedResult = image;
    workingResult = image;
    ResetAICaches();
    fullCache.clear();
    previewCache.clear();
}

bool DenoiseEngine::runAI(const FltOption& options, const Detail::RectT<int>& area, DataStorage::PixelPlane& dst,
                          DataStorage::ProgressData* progress)
{
    DataUtils::sCache& cache = aiCaches[std::size_t(previewAiMode(options.curAImode))];
    if (!runModelStages(cache, aiInput, options, area, dst, progress))
        return false;
    // The blend mixes the (sharpened) result with the opened image itself, so that it serves every
    // colour model and keeps the sharpening.
    return blendWithSource(dst, source(), options.blend, area, progress);
}

bool blendWithSource(DataStorage::PixelPlane& result, const DataStorage::PixelPlane& source, int blend,
                     const Detail::RectT<int>& area, DataStorage::ProgressData* progress)
{
    if (blend <= 0)
        return true;
    const DataStorage::DataProcessingPtr fn =
        DataStorage::createIpol(result.pixelType(), result.pixelType(), source.pixelType());
    if (!fn)
        return false;
    fn->setOpacity(float(blend) / 100.0f);
    const unsigned mask = result.channelMask(DataStorage::AllChannelsMask) & ~(1u << DataStorage::ChannelAlpha);
    for (DataStorage::ChannelMaskIterator it(mask); !it.done(); ++it) {
        const DataStorage::DataChannel* from = source.channel(*it);
        if (!from)
            continue;
        DataStorage::DataChannel* channel = result.channelRW(*it);
        const DataStorage::ProcessingTarget dst{channel, DataStorage::Region(area)};
        DataStorage::applyProcessing3(*fn, dst, {channel, {0, 0}}, {from, {0, 0}}, progress);
        if (progress && progress->isCancelled())
            return false;
    }
    return true;
}

} // namespace Qorva
