#include "formats/webp/FileFormatWebp.h"

#include "cmm/cManagerCMM_Profile.h"
#include "formats/FileSaveOptions.h"
#include "formats/webp/WebpMetadata.h"
#include "storage/image/QImageConversion.h"

#include <QBuffer>
#include <QIODevice>

#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>
#include <vector>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

namespace {

constexpr unsigned RGBALayout = RGBLayout | AlphaBit;

// Progress steps of this format: advanced, never tested for a cancel request.
class Steps
{
public:
    Steps(ProgressData* progress, int n) : progress(progress), stage(progress, n) {}
    void step()
    {
        if (progress)
            progress->step();
    }

private:
    ProgressData* progress;
    ProgressStage stage;
};

// One read of a WebP file: its bytes, the mux over a copy of them, the first frame and the decoder
// configuration with its features. Everything is released when it goes.
struct WebpInput
{
    QByteArray bytes;
    WebPMux* mux = nullptr;
    WebPMuxFrameInfo frame{};
    WebPDecoderConfig config{};
    bool decoded = false;

    WebpInput() = default;
    WebpInput(const WebpInput&) = delete;
    WebpInput& operator=(const WebpInput&) = delete;
    ~WebpInput()
    {
        if (decoded)
            WebPFreeDecBuffer(&config.output);
        WebPDataClear(&frame.bitstream);
        WebPMuxDelete(mux);
    }

    // Reads the file and the first frame's features; false when any step fails.
    bool open(QIODevice* device, bool withFrame, Steps* stage = nullptr)
    {
        if ((!device->isOpen() || !device->isReadable()) && !device->open(QIODevice::ReadOnly))
            return false;
        auto* buffer = qobject_cast<QBuffer*>(device);
        bytes = buffer ? buffer->data() : device->readAll();
        const auto step = [&] {
            if (stage)
                stage->step();
        };
        step();
        const WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
        mux = WebPMuxCreate(&data, 1);
        step();
        if (!mux)
            return false;
        if (!withFrame)
            return true;
        if (WebPMuxGetFrame(mux, 1, &frame) != WEBP_MUX_OK)
            return false;
        step();
        if (!WebPInitDecoderConfig(&config))
            return false;
        step();
        if (WebPGetFeatures(frame.bitstream.bytes, frame.bitstream.size, &config.input) != VP8_STATUS_OK)
            return false;
        step();
        return true;
    }

    // Decodes the frame into a new RGBA plane of its size.
    bool decode(PixelPlane& plane, Steps* stage = nullptr)
    {
        const qint64 w = config.input.width;
        const qint64 h = config.input.height;
        if (w <= 0 || h <= 0 || w * h > FileFormatWebp::MaxPixels)
            return false;
        config.output.colorspace = MODE_RGBA;
        config.output.width = int(w);
        config.output.height = int(h);
        if (stage) {
            stage->step();
            stage->step();
        }
        if (WebPDecode(frame.bitstream.bytes, frame.bitstream.size, &config) != VP8_STATUS_OK) {
            WebPFreeDecBuffer(&config.output);
            return false;
        }
        decoded = true;
        PixelPlane fresh(RGBALayout, -1, QSize(int(w), int(h)), CMM::ProfilePtr());
        plane.swap(fresh);
        if (stage)
            stage->step();
        return true;
    }

    void fill(PixelPlane& plane) const
    {
        const WebPRGBABuffer& rgba = config.output.u.RGBA;
        const PixelFormat format(RGBALayout, -1);
        for (int y = 0; y < plane.height; ++y)
            plane.setData(planeRow(plane.width, y), rgba.rgba + qint64(y) * rgba.stride, unsigned(plane.width * 4),
                          format);
    }

    bool profile(ProfileHandle& profile) const
    {
        WebPData chunk{};
        if (WebPMuxGetChunk(mux, "ICCP", &chunk) != WEBP_MUX_OK)
            return false;
        profile = ProfileHandle(new CMM::cProfile());
        if (!profile->loadFromMemory(chunk.bytes, int32_t(std::min<size_t>(chunk.size, INT32_MAX))))
            profile.reset();
        return true;
    }
};

} // namespace

bool FileFormatWebp::Probe(QIODevice* device)
{
    if (!device)
        return false;
    if ((!device->isOpen() || !device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        setError("Can not open file");
        return false;
    }
    if (device->isSequential()) {
        setError("File is sequential!");
        return false;
    }
    char riff[4] = {}, form[4] = {};
    if (!device->seek(0) || device->read(riff, 4) != 4 || std::memcmp(riff, "RIFF", 4) != 0 || !device->seek(8)
        || device->read(form, 4) != 4 || std::memcmp(form, "WEBP", 4) != 0) {
        setError("Bad File Format");
        return false;
    }
    device->seek(0);
    return true;
}

bool FileFormatWebp::LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                               QImage* thumbnail, ProgressData* progress)
{
    if (!Probe(device))
        return false;
    Steps stage(progress, 13);
    WebpInput in;
    PixelPlane fresh;
    if (!in.open(device, true, &stage) || !in.decode(fresh, &stage))
        return false;
    if (!in.profile(profile))
        profile.reset();
    const bool missing = ResolveProfile(profile, 2);
    fresh.setProfile(CMM::ProfilePtr(profile.get()));
    stage.step();
    in.fill(fresh);
    plane = fresh;
    stage.step();
    if (metaData && missing) {
        metaData.detach();
        metaData->GetOrCreateSection("/TMP/FileHints")->SetValue("MissingProfile", true);
    }
    stage.step();
    ReadWebpMetadata(in.mux, metaData);
    stage.step();
    if (thumbnail)
        planeThumbnail(*thumbnail, plane, 256);
    stage.step();
    return true;
}

bool FileFormatWebp::LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress)
{
    if (!Probe(device))
        return false;
    Steps stage(progress, 11);
    stage.step();
    WebpInput in;
    PixelPlane plane;
    if (!in.open(device, true, &stage) || !in.decode(plane))
        return false;
    ProfileHandle profile;
    if (in.profile(profile)) {
        if (profile)
            plane.setProfile(CMM::ProfilePtr(profile.get()));
        else
            qCDebug(lcFileFormat()) << "imgProfile.Load():" << false;
    }
    in.fill(plane);
    return image && planeThumbnail(*image, plane, maxSize);
}

bool FileFormatWebp::LoadMetaInfo(QIODevice* device, MetaDataHandle& metaData, ProfileHandle&)
{
    if (!Probe(device) || !metaData)
        return false;
    WebpInput in;
    if (!in.open(device, false))
        return false;
    ReadWebpMetadata(in.mux, metaData);
    return true;
}

bool FileFormatWebp::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    if (!Probe(device))
        return false;
    WebpInput in;
    const bool ok = in.open(device, true);
    info.width = ok ? in.config.input.width : 0;
    info.height = ok ? in.config.input.height : 0;
    info.bitsPerChannel = 8;
    info.channels = ok && in.config.input.has_alpha ? 4 : 3;
    info.colorModel = 2;
    return info.width != 0 && info.height != 0;
}

QList<QSize> FileFormatWebp::GetThumbnailSizes(QIODevice* device)
{
    if (!Probe(device))
        return {};
    WebpInput in;
    const bool ok = in.open(device, true);
    return {ok ? QSize(in.config.input.width, in.config.input.height) : QSize(0, 0)};
}

SaveOptionsPtr FileFormatWebp::CreateSaveOptions(int colorModel, int elementType, QSize, int present, int lost,
                                                 const QString& settingsName)
{
    return SaveOptionsPtr(new FileSaveOptionsWebp(this, colorModel, elementType, present, lost, settingsName, false));
}

SaveOptionsPtr FileFormatWebp::CreateSaveOptionsWithPanel(int colorModel, int elementType, QSize, int present,
                                                          int lost, const QString& settingsName)
{
    return SaveOptionsPtr(new FileSaveOptionsWebp(this, colorModel, elementType, present, lost, settingsName, true));
}

namespace {

// The XMP packet to write back: a text whole, a byte array of 1 to 65503 bytes.
QByteArray xmpPacketOf(const MetaData* meta)
{
    const auto& section = meta->GetSection("/XMP");
    if (!section)
        return {};
    const QVariant v = section->GetValue("XMLPacket");
    if (v.userType() == QMetaType::QString)
        return v.toString().toUtf8();
    if (v.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = v.toByteArray();
        return bytes.size() >= 1 && bytes.size() <= 65503 ? bytes : QByteArray();
    }
    return {};
}

} // namespace

bool FileFormatWebp::Save(const SaveOptionsPtr& options, ProgressData* progress)
{
    auto* o = dynamic_cast<FileSaveOptionsWebp*>(options.get());
    if (!o || !o->device)
        return false;
    const PixelPlane& source = o->plane;
    Steps stage(progress, 14);
    const int model = colorModelOfMask(source.channelMask(ColourChannelsMask));
    const bool embedProfile = (o->keptFlags & CapProfile) && source.profile && model == 2;
    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        qCDebug(lcFileFormat()) << "Bad config";
        return false;
    }
    config.lossless = o->lossless ? 1 : 0;
    config.quality = o->lossless ? 100.0f : float(o->quality);
    config.method = 6;
    config.sns_strength = 0;
    config.filter_sharpness = 7;
    config.exact = 1;
    WebPValidateConfig(&config);
    stage.step();
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) {
        qCDebug(lcFileFormat()) << "Bad picture init";
        return false;
    }
    picture.use_argb = 1;
    picture.width = source.width;
    picture.height = source.height;
    std::vector<uint8_t> pixels(size_t(source.width) * 4 * size_t(source.height), 0);
    stage.step();
    const PixelFormat format(RGBALayout, -1);
    const unsigned stride = unsigned(source.width) * 4;
    if (model == 2) {
        qCDebug(lcFileFormat()) << "colorSpace == RGB";
        if (!pixels.empty())
            source.getData(source.bounds(), pixels.data(), stride, format);
    } else {
        qCDebug(lcFileFormat()) << "colorSpace convert to RGB";
        auto* manager = cManagerCMM_Profile::instance();
        PixelPlane rgb(RGBALayout, -1, source.size(),
                       CMM::ProfilePtr(manager->getProfile(manager->workingProfileName(2)).get()));
        rgb.convertRect(source, source.bounds(), {0, 0});
        if (!(source.channelMask(LevelChannelsMask) & AlphaBit))
            rgb.channelWO(ChannelAlpha)->fillRectMax(rgb.bounds());
        if (!pixels.empty())
            rgb.getData(rgb.bounds(), pixels.data(), stride, format);
    }
    const bool imported = WebPPictureImportRGBA(&picture, pixels.data(), int(stride));
    stage.step();
    qint64 written = 0;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (!imported || !WebPEncode(&config, &picture)) {
        stage.step();
        WebPMemoryWriterClear(&writer);
        qCDebug(lcFileFormat()) << "bad webp Encode";
        stage.step();
    } else {
        stage.step();
        WebPMux* mux = WebPMuxNew();
        const WebPData image{writer.mem, writer.size};
        WebPMuxSetImage(mux, &image, 0);
        stage.step();
        std::vector<unsigned char> exif;
        QByteArray xmp;
        const bool keepMeta = (o->keptFlags & CapMetadata) && o->metaData;
        if (keepMeta) {
            exif = BuildExifBlock(o->metaData.get());
            xmp = xmpPacketOf(o->metaData.get());
        }
        stage.step();
        QByteArray icc;
        if (embedProfile) {
            QBuffer buffer(&icc);
            buffer.open(QIODevice::WriteOnly);
            if (!const_cast<CMM::cProfile*>(source.profile.get())->save(&buffer))
                icc.clear();
        }
        stage.step();
        if (keepMeta && !exif.empty()) {
            const WebPData chunk{exif.data(), exif.size()};
            WebPMuxSetChunk(mux, "EXIF", &chunk, 0);
        }
        stage.step();
        if (keepMeta && !xmp.isEmpty()) {
            const WebPData chunk{reinterpret_cast<const uint8_t*>(xmp.constData()), size_t(xmp.size())};
            WebPMuxSetChunk(mux, "XMP ", &chunk, 0);
        }
        stage.step();
        if (embedProfile && !icc.isEmpty()) {
            const WebPData chunk{reinterpret_cast<const uint8_t*>(icc.constData()), size_t(icc.size())};
            WebPMuxSetChunk(mux, "ICCP", &chunk, 0);
        }
        stage.step();
        WebPData assembled{};
        if (WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK)
            written = o->device->write(reinterpret_cast<const char*>(assembled.bytes), qint64(assembled.size));
        stage.step();
        WebPDataClear(&assembled);
        WebPMuxDelete(mux);
        WebPMemoryWriterClear(&writer);
        stage.step();
    }
    WebPPictureFree(&picture);
    stage.step();
    if (written <= 0) {
        qCDebug(lcFileFormat()) << "writtenBytes <=0";
        return false;
    }
    return true;
}

} // namespace Qorva::Document::FileFormat
