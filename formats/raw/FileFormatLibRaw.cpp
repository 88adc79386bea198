#include "formats/raw/FileFormatLibRaw.h"

#include "formats/ContainerNode.h"
#include "formats/FileSaveOptions.h"
#include "formats/Orientation.h"
#include "formats/raw/CameraMetadata.h"
#include "formats/raw/CameraSensor.h"
#include "formats/raw/DeMosaic.h"
#include "formats/raw/RawContainerCheck.h"
#include "formats/raw/RawReaders.h"
#include "formats/raw/RawStages.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/QImageConversion.h"

#include <libraw/libraw.h>

#include <QIODevice>
#include <QTransform>

#include <chrono>
#include <climits>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace Qorva::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr unsigned kRgbaMask = (1u << 2) | (1u << 3) | (1u << 4) | (1u << 13);

const char* rawError(int code) { return libraw_strerror(code); }

void throwIfCancelled(const ProgressData* progress)
{
    if (progress && progress->isCancelled())
        throwFileFormatError("Canceled by user");
}

// One LibRaw processor for one operation: constructed with flags 0, given the memory limit before
// anything is unpacked, recycled and destroyed on every exit.
class Processor
{
public:
    // operation names the log lines ("LoadPlane", "GetImageInfo" ...).
    explicit Processor(const char* operation) : op(operation), p(std::make_unique<LibRaw>(0))
    {
        p->imgdata.params.max_raw_memory_mb = rawLimits().maxRawMemoryMb;
    }
    ~Processor() { p->recycle(); }
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    LibRaw& operator*() const { return *p; }
    LibRaw* operator->() const { return p.get(); }

    // False with "<operation>: Bad buffer size" when the file read is empty.
    bool holds(const QByteArray& bytes) const
    {
        if (!bytes.isEmpty())
            return true;
        qCCritical(lcFileFormat, "%s: Bad buffer size", op);
        return false;
    }

    // Opens the bytes (LibRaw 0.20's open_buffer takes a non-const pointer; it only reads through
    // it) and refuses a raw area above the pixel limit before anything is unpacked.
    bool open(QByteArray& bytes, ProgressData* progress)
    {
        if (!RawContainerSound(bytes)) {
            qCCritical(lcFileFormat, "%s: rawProcessor->open_buffer: %s", op, libraw_strerror(LIBRAW_FILE_UNSUPPORTED));
            return false;
        }
        if (!call("open_buffer", progress, [&] { return p->open_buffer(bytes.data(), size_t(bytes.size())); }))
            return false;
        const qint64 w = p->imgdata.sizes.raw_width, h = p->imgdata.sizes.raw_height;
        if (w * h <= rawLimits().maxPixels)
            return true;
        qCCritical(lcFileFormat, "%s: raw size %lld x %lld is above the pixel limit", op, w, h);
        return false;
    }

    // One LibRaw call; a failure logs "<operation>: rawProcessor-><name>: " and LibRaw's text.
    template <class Call>
    bool call(const char* name, ProgressData* progress, Call libraw)
    {
        const int code = run(progress, libraw);
        if (code == 0)
            return true;
        qCCritical(lcFileFormat, "%s: rawProcessor->%s: %s", op, name, libraw_strerror(code));
        return false;
    }

    // Runs one LibRaw call while a watcher calls setCancelFlag when the user cancels or the call
    // outlives the wall-clock limit; LibRaw then ends the call with its cancel code. A cancel by
    // the user ends the operation with "Canceled by user".
    template <class Call>
    int run(ProgressData* progress, Call call)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(rawLimits().timeLimitMs);
        const auto expired = [&] { return (progress && progress->isCancelled()) || Clock::now() >= deadline; };
        if (expired())
            p->setCancelFlag();
        std::mutex mutex;
        std::condition_variable wake;
        bool done = false;
        std::thread watcher([&] {
            std::unique_lock<std::mutex> lock(mutex);
            while (!done) {
                if (expired()) {
                    p->setCancelFlag();
                    return;
                }
                wake.wait_for(lock, std::chrono::milliseconds(5));
            }
        });
        struct Stop
        {
            std::mutex& mutex;
            std::condition_variable& wake;
            bool& done;
            std::thread& watcher;
            ~Stop()
            {
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    done = true;
                }
                wake.notify_all();
                watcher.join();
            }
        };
        int code = 0;
        {
            const Stop stop{ mutex, wake, done, watcher };
            code = call();
        }
        p->clearCancelFlag();
        throwIfCancelled(progress);
        return code;
    }

private:
    const char* op;
    std::unique_ptr<LibRaw> p;
};

bool logFailure(const char* what, int code)
{
    qCCritical(lcFileFormat, "%s%s", what, rawError(code));
    return false;
}

// The EXIF orientation of a LibRaw flip code.
unsigned orientationOfFlip(int flip)
{
    switch (flip) {
    case 3: return 3;
    case 4: return 6;
    case 5: return 8;
    case 6: return 6;
    default: return 1;
    }
}

const char* thumbnailFormatName(int format)
{
    switch (format) {
    case 3: return "LIBRAW_THUMBNAIL_BITMAP16";
    case 4: return "LIBRAW_THUMBNAIL_LAYER";
    case 5: return "LIBRAW_THUMBNAIL_ROLLEI";
#if LIBRAW_COMPILE_CHECK_VERSION_NOTLESS(0, 21)
    case LIBRAW_THUMBNAIL_H265: return "LIBRAW_THUMBNAIL_H265";
#endif
    default: return nullptr;
    }
}

} // namespace

QImage RawThumbnailPixels(const LibRaw& processor)
{
    const libraw_thumbnail_t& t = processor.imgdata.thumbnail;
    if (!t.thumb) {
        qCCritical(lcFileFormat, "thumbData.thumb is nullptr");
        return {};
    }
    if (t.tcolors != 1 && t.tcolors != 3) {
        qCCritical(lcFileFormat, "thumbData.tcolors = %d", t.tcolors);
        return {};
    }
    switch (int(t.tformat)) {
    case LIBRAW_THUMBNAIL_JPEG:
        return QImage::fromData(reinterpret_cast<const uchar*>(t.thumb), int(std::min<unsigned>(t.tlength, INT32_MAX)));
    case LIBRAW_THUMBNAIL_BITMAP: {
        // Rows are copied only when the record holds them all.
        const qint64 rowBytes = qint64(t.twidth) * t.tcolors;
        if (t.twidth == 0 || t.theight == 0 || rowBytes * t.theight > qint64(t.tlength)) {
            qCCritical(lcFileFormat, "Thumbnail bitmap of %d x %d x %d exceeds its %u bytes", int(t.twidth),
                       int(t.theight), t.tcolors, t.tlength);
            return {};
        }
        QImage image(int(t.twidth), int(t.theight), t.tcolors == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        if (image.isNull())
            return {};
        for (int i = 0; i < int(t.theight); ++i)
            std::memcpy(image.scanLine(i), t.thumb + qint64(i) * rowBytes, size_t(rowBytes));
        return image;
    }
    default:
        if (const char* name = thumbnailFormatName(int(t.tformat)))
            qCCritical(lcFileFormat, "Unexpected thumbnail format: %s", name);
        else
            qCCritical(lcFileFormat, "Unknown thumbnail format = %d", int(t.tformat));
        return {};
    }
}

QImage DecodeRawThumbnail(LibRaw& processor, int maxSide, int flip)
{
    if (const int code = processor.unpack_thumb()) {
        logFailure("Open thumbnail: ", code);
        return {};
    }
    int code = 0;
    libraw_processed_image_t* memory = processor.dcraw_make_mem_thumb(&code);
    if (!memory) {
        qCCritical(lcFileFormat, "Null thumbnail, error code = %d", code);
        return {};
    }
    const std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> held(memory,
                                                                                             &LibRaw::dcraw_clear_mem);
    QImage image = RawThumbnailPixels(processor);
    if (image.isNull())
        return {};
    image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    const int turn = flip == 3 ? 180 : (flip == 4 || flip == 6) ? 90 : flip == 5 ? -90 : 0;
    if (turn != 0)
        image = image.transformed(QTransform().rotate(turn), Qt::FastTransformation);
    return image;
}

SaveOptionsPtr FileFormatLibRaw::CreateSaveOptions(int, int, QSize, int, int, const QString&)
{
    return {};
}

SaveOptionsPtr FileFormatLibRaw::CreateSaveOptionsWithPanel(int, int, QSize, int, int, const QString&)
{
    return {};
}

bool FileFormatLibRaw::Probe(QIODevice* device)
{
    QByteArray bytes;
    return probeBytes(device, bytes);
}

bool FileFormatLibRaw::probeBytes(QIODevice* device, QByteArray& bytes)
{
    if (!device || !openSeekable(device))
        return false;
    const bool ok = guarded(nullptr, [&] {
        device->seek(0);
        bytes = device->readAll();
        Processor p("Probe");
        return !bytes.isEmpty() && RawContainerSound(bytes)
               && p.run(nullptr, [&] { return p->open_buffer(bytes.data(), size_t(bytes.size())); }) == 0;
    });
    if (!ok) {
        setError("Bad File Format");
        return false;
    }
    device->seek(0);
    return true;
}

bool FileFormatLibRaw::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    QByteArray bytes;
    if (!probeBytes(device, bytes))
        return false;
    return guarded(nullptr, [&] {
        Processor p("GetImageInfo");
        if (!p.holds(bytes) || !p.open(bytes, nullptr) || !p.call("unpack", nullptr, [&] { return p->unpack(); })
            || !p.call("dcraw_process", nullptr, [&] { return p->dcraw_process(); }))
            return false;
        int code = 0;
        libraw_processed_image_t* image = p->dcraw_make_mem_image(&code);
        if (!image)
            return logFailure("GetImageInfo: rawProcessor->dcraw_make_mem_image: ", 0);
        const std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> held(
            image, &LibRaw::dcraw_clear_mem);
        if (image->type != LIBRAW_IMAGE_BITMAP) {
            qCCritical(lcFileFormat, "GetImageInfo: type != LIBRAW_IMAGE_BITMAP");
            return false;
        }
        info.width = image->width;
        info.height = image->height;
        info.bitsPerChannel = image->bits == 8 ? 8 : 16;
        info.channels = 0;
        info.colorModel = image->colors == 1 ? 1 : 2;
        return true;
    });
}

QList<QSize> FileFormatLibRaw::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    QByteArray bytes;
    if (!probeBytes(device, bytes))
        return sizes;
    guarded(nullptr, [&] {
        Processor p("GetThumbnailSizes");
        if (!p.holds(bytes) || !p.open(bytes, nullptr) || !p.call("unpack", nullptr, [&] { return p->unpack(); }))
            return false;
        // LibRaw 0.20 keeps no list of previews: the one it reports is the list.
        const libraw_thumbnail_t& t = p->imgdata.thumbnail;
        if (t.tlength > 0 && t.twidth > 0 && t.theight > 0)
            sizes << QSize(t.twidth, t.theight);
        return true;
    });
    return sizes;
}

bool FileFormatLibRaw::LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress)
{
    QByteArray bytes;
    if (!probeBytes(device, bytes))
        return false;
    return guarded(nullptr, [&] {
        ProgressStage stage(progress, 5);
        Processor p("LoadThumbnail");
        if (!p.holds(bytes))
            return false;
        stage.step();
        if (!p.open(bytes, progress))
            return false;
        stage.step();
        if (!p.call("unpack", progress, [&] { return p->unpack(); }))
            return false;
        stage.step();
        if (!p.call("dcraw_process", progress, [&] { return p->dcraw_process(); }))
            return false;
        stage.step();
        QImage thumb;
        p.run(progress, [&] {
            thumb = DecodeRawThumbnail(*p, maxSize, 0);
            return 0;
        });
        if (image)
            *image = thumb;
        stage.step();
        return true;
    });
}

bool FileFormatLibRaw::LoadMetaInfo(QIODevice* device, MetaDataHandle& metaData, ProfileHandle&)
{
    QByteArray bytes;
    if (!probeBytes(device, bytes) || !metaData)
        return false;
    return guarded(nullptr, [&] {
        Processor p("LoadMetaInfo");
        if (!p.holds(bytes) || !p.open(bytes, nullptr) || !p.call("unpack", nullptr, [&] { return p->unpack(); }))
            return false;
        const std::shared_ptr<ContainerNode> root = ContainerNode::Create();
        LoadCameraMetadata(*root, *p);
        CameraSensor sensor;
        FillCameraSensor(sensor, *p);
        FillCameraSensorWithExtendedData(sensor, *p);
        BuildToneTable(sensor);
        const libraw_image_sizes_t& sizes = p->imgdata.rawdata.sizes;
        sensor.width = sensor.fujiWidth < 1 ? sizes.width : sizes.raw_width;
        sensor.height = sensor.fujiWidth < 1 ? sizes.height : sizes.raw_height;
        WriteRawMetadata(sensor, *root, (flags & KeepRawData) != 0);
        MergeMetaData(metaData, root);
        return true;
    });
}

bool FileFormatLibRaw::LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile,
                                 MetaDataHandle& metaData, QImage* thumbnail, ProgressData* progress)
{
    QByteArray bytes;
    if (!probeBytes(device, bytes))
        return false;
    return guarded("FileFormat:LoadPlane()",
                   [&] { return develop(bytes, plane, profile, metaData, thumbnail, progress); });
}

bool FileFormatLibRaw::develop(QByteArray& bytes, PixelPlane& plane, ProfileHandle& profile,
                               MetaDataHandle& metaData, QImage* thumbnail, ProgressData* progress)
{
    const DataStorage::ProgressStage stage(progress);
    ProgressWeights weights;
    static constexpr std::pair<const char*, double> kWeights[] = {
        { "unpack", 5.0 },        { "ReadImage", 4.5 },    { "Linearize", 2.7 },    { "RawDeMosaic", 17.2 },
        { "ScaleRaw", 18.8 },     { "SetToneCurve", 5.0 }, { "FromProPhoto", 1.9 }, { "SetGamma", 5.0 },
    };
    for (const auto& [label, weight] : kWeights)
        weights.set(QLatin1String(label), weight);
    const auto stageWeight = [&](const char* label) {
        if (progress)
            progress->setStageWeight(weights.fraction(QLatin1String(label)));
    };
    const auto cancelTest = [&] { throwIfCancelled(progress); };

    Processor p("LoadPlane");
    if (!p.holds(bytes))
        return false;
    cancelTest();
    if (!p.open(bytes, progress))
        return false;
    cancelTest();
    stageWeight("unpack");
    if (!p.call("unpack", progress, [&] { return p->unpack(); }))
        return false;

    cancelTest();
    const std::shared_ptr<ContainerNode> root = ContainerNode::Create();
    LoadCameraMetadata(*root, *p);
    CameraSensor sensor;
    FillCameraSensor(sensor, *p);

    cancelTest();
    stageWeight("ReadImage");
    bool read = false;
    if (sensor.isFullColour)
        read = ReadFullColorImage(sensor, plane, *p);
    else if (sensor.isRaf && sensor.isDirectRaf)
        read = ReadDirectRafImage(sensor, plane, *p);
    else if (sensor.isRaf)
        read = ReadRafImage(sensor, plane, *p);
    else if (sensor.isGMCY)
        read = ReadGMCYImage(sensor, plane, *p);
    else if (sensor.isRGBG)
        read = ReadBayerImage(sensor, plane, *p);
    else
        qCCritical(lcFileFormat, "ReadImage: unknown colorspace type");
    if (!read) {
        qCCritical(lcFileFormat, "LoadPlane: error reading image ");
        return false;
    }

    cancelTest();
    FillCameraSensorWithExtendedData(sensor, *p);
    cancelTest();
    BuildLinearizationTable(sensor);
    cancelTest();
    BuildToneTable(sensor);
    cancelTest();

    stageWeight("Linearize");
    Linearize(sensor, plane, progress);
    cancelTest();
    sensor.SetupCameraColor();
    cancelTest();
    if (!sensor.isMonochrome) {
        ApplyWhiteBalance(plane, sensor.whiteBalance, nullptr);
        cancelTest();
    }

    stageWeight("RawDeMosaic");
    if (!sensor.isFullColour) {
        if (sensor.isRGBG) {
            if (sensor.fujiWidth < 1) {
                if (sensor.isXTrans)
                    DeMosaicXTrans(plane, sensor.colorPattern, progress);
                else
                    DeMosaicBayer(plane, sensor.colorPattern, progress);
            } else {
                const DataStorage::ProgressStage halves(progress);
                if (progress)
                    progress->setStageWeight(0.5);
                DeMosaicRotated(plane, sensor.colorPattern, progress);
                if (progress)
                    progress->setStageWeight(0.5);
                ResampleRotated(plane, progress);
            }
        } else if (sensor.isGMCY) {
            DeMosaicGMCY(plane, sensor.colorPattern, progress);
        } else {
            qCCritical(lcFileFormat, "LoadPlane: error in image demosaic");
            return false;
        }
    }
    cancelTest();
    if (!sensor.isMonochrome) {
        RemoveWhiteBalance(plane, sensor.whiteBalance, nullptr);
        cancelTest();
    }

    stageWeight("ScaleRaw");
    if (sensor.pixelAspect > 0 && sensor.pixelAspect < 1 && sensor.width > 0 && sensor.height > 0) {
        if (sensor.height > sensor.width) {
            sensor.defaultScaleH = 1.0f / sensor.pixelAspect;
            sensor.defaultScaleV = 1.0f;
        } else {
            sensor.defaultScaleH = 1.0f;
            sensor.defaultScaleV = 1.0f / sensor.pixelAspect;
        }
    }
    if (sensor.defaultScaleH != 1.0f || sensor.defaultScaleV != 1.0f)
        ScaleRaw(plane, sensor.defaultScaleH, sensor.defaultScaleV, progress);

    cancelTest();
    if (!sensor.isMonochrome) {
        NeutralizeHighlights(sensor, plane, nullptr);
        cancelTest();
    }
    applyOrientation(plane, orientationOfFlip(sensor.flip));

    cancelTest();
    if (!plane.hasChannel(13)) {
        plane.addChannel(13, plane.pixelType());
        plane.channelRW(13)->fillRectMax(plane.bounds());
        cancelTest();
    }
    if (sensor.isMonochrome) {
        PixelPlane rgb(kRgbaMask, ElementFloat, plane.size(), CMM::ProfilePtr());
        rgb.convertRect(plane, plane.bounds(), { 0, 0 });
        plane.swap(rgb);
    } else {
        CameraToProPhoto(plane, sensor.cameraToPCS, nullptr);
    }

    cancelTest();
    bool kept = false;
    if ((flags & KeepRawData) && metaData) {
        metaData.detach();
        MetaDataSection::Ptr& section = metaData->GetOrCreateSection("/TMP/FILTER_Raw");
        section.detach();
        section->SetValue("rawData", QVariant(pixelPlaneMetaTypeId(), &plane));
        kept = true;
    } else {
        qCCritical(lcFileFormat, "LoadPlane: without raw-data");
    }

    cancelTest();
    stageWeight("SetToneCurve");
    SetToneCurve(plane, sensor.toneTable, progress);
    cancelTest();
    stageWeight("FromProPhoto");
    FromProPhoto(plane, progress);
    cancelTest();
    stageWeight("SetGamma");
    SetGamma(plane, ColorSpace_sRGB::Get().EncodingFunction(), progress);
    cancelTest();

    WriteRawMetadata(sensor, *root, kept);
    if (metaData)
        MergeMetaData(metaData, root);

    cancelTest();
    const libraw_colordata_t& colour = p->imgdata.color;
    if (colour.profile_length != 0 && colour.profile) {
        ProfileHandle embedded(new CMM::cProfile());
        if (embedded->loadFromMemory(colour.profile, int32_t(std::min<unsigned>(colour.profile_length, INT32_MAX)))) {
            plane.setProfile(CMM::ProfilePtr(embedded.get()));
            profile = embedded;
        }
    }

    cancelTest();
    if (thumbnail) {
        p.run(progress, [&] {
            *thumbnail = DecodeRawThumbnail(*p, 256, sensor.flip);
            return 0;
        });
        cancelTest();
        if (thumbnail->isNull()) {
            QImage rendered;
            toQImage(rendered, CMM::ProfilePtr(), plane, false);
            *thumbnail = rendered.scaled(256, 256, Qt::KeepAspectRatio, Qt::FastTransformation);
        }
    }
    return true;
}

} // namespace Qorva::Document::FileFormat
