#include "formats/png/FileFormatPNG.h"

#include "cmm/cManagerCMM_Profile.h"
#include "formats/FileSaveOptions.h"
#include "formats/StreamFormat.h"
#include "formats/png/PngFileStruct.h"
#include "storage/image/QImageConversion.h"

#include <QIODevice>

#include <cmath>
#include <cstring>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

namespace {

constexpr char kSignature[8] = {char(0x89), 'P', 'N', 'G', '\r', '\n', char(0x1A), '\n'};

// Writes the entries every PNG read operation records.
void writeEntries(PngFileStruct& png, MetaDataHandle& metaData)
{
    writeResolutionEntries(metaData, png.xResolution, png.yResolution, png.resolutionUnit, png.width, png.height,
                           "PNG");
    if (png.ReadTime()) {
        metaData.detach();
        metaData->GetOrCreateSection("/TMP/IFD0")->SetValue("DateTime", png.modificationTime);
    }
}

} // namespace

bool FileFormatPNG::Probe(QIODevice* device)
{
    if (!device)
        return false;
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
        setError("Can not open file");
        return false;
    }
    char bytes[8];
    if (!device->seek(0) || device->read(bytes, 8) != 8 || std::memcmp(bytes, kSignature, 8) != 0) {
        setError("Bad File Format");
        return false;
    }
    device->seek(0);
    return true;
}

bool FileFormatPNG::LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                              QImage* thumbnail, ProgressData* progress)
{
    if (!Probe(device))
        return false;
    return guarded("FileFormatPNG::LoadPlane()", [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        png.ReadProfile(profile);
        const bool missing = ResolveProfile(profile, png.colorModel);
        decodeForLoad(png, plane, profile, thumbnail, progress);
        if (metaData) {
            writeEntries(png, metaData);
            if (missing)
                metaData->GetOrCreateSection("/TMP/FileHints")->SetValue("MissingProfile", true);
        }
        ShareUniformTiles(plane);
        return true;
    });
}

bool FileFormatPNG::LoadMetaInfo(QIODevice* device, MetaDataHandle& metaData, ProfileHandle&)
{
    if (!Probe(device) || !metaData)
        return false;
    return guarded(nullptr, [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        writeEntries(png, metaData);
        return true;
    });
}

bool FileFormatPNG::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    if (!Probe(device))
        return false;
    return guarded(nullptr, [&] {
        PngFileStruct png(device);
        png.ReadChunks();
        info.width = int(png.width);
        info.height = int(png.height);
        info.bitsPerChannel = png.bitDepth;
        info.channels = png.samplesPerPixel;
        info.colorModel = png.colorModel;
        return true;
    });
}

QList<QSize> FileFormatPNG::GetThumbnailSizes(QIODevice* device)
{
    return streamThumbnailSizes<PngFileStruct>(device);
}

bool FileFormatPNG::LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress)
{
    return streamThumbnail<PngFileStruct>(device, image, maxSize, progress);
}

SaveOptionsPtr FileFormatPNG::CreateSaveOptions(int colorModel, int elementType, QSize, int present, int lost,
                                                const QString& settingsName)
{
    return SaveOptionsPtr(new FileSaveOptionsPNG(this, colorModel, elementType, present, lost, settingsName, false));
}

SaveOptionsPtr FileFormatPNG::CreateSaveOptionsWithPanel(int colorModel, int elementType, QSize, int present,
                                                         int lost, const QString& settingsName)
{
    return SaveOptionsPtr(new FileSaveOptionsPNG(this, colorModel, elementType, present, lost, settingsName, true));
}

bool FileFormatPNG::Save(const SaveOptionsPtr& options, ProgressData* progress)
{
    auto* o = dynamic_cast<FileSaveOptionsPNG*>(options.get());
    if (!o)
        return false;
    const PixelPlane& plane = o->plane;
    const bool alphaKept = o->keeps(CapAlpha);
    const unsigned layout = plane.channelMask(alphaKept ? LevelChannelsMask : ColourChannelsMask);
    int model = 0;
    quint8 colorType = 0;
    switch (layout & 0x1ffe) {
    case GrayLayout:
        model = 1;
        colorType = 0;
        break;
    case RGBLayout:
        model = 2;
        colorType = 2;
        break;
    default: return false;
    }
    if (alphaKept)
        colorType |= 4;
    return guarded("FileFormatPNG::Save()", [&] {
        PngFileStruct png(o->device);
        png.width = quint32(plane.width);
        png.height = quint32(plane.height);
        png.bitDepth = quint8(o->bitDepth);
        png.colorModel = model;
        png.colorType = colorType;
        png.compressionMethod = 0;
        png.filterMethod = 0;
        png.interlaceMethod = o->interlaced ? 1 : 0;
        // The samples the rows carry: the colour channels, and alpha when it is kept (filled
        // opaque should the plane have none).
        png.samplesPerPixel = quint8((model == 2 ? 3 : 1) + (alphaKept ? 1 : 0));
        png.modificationTime = QDateTime::currentDateTime();
        png.WriteHeader();
        png.WriteTime();
        png.WriteSoftware();
        if (o->resolution) {
            const SaveResolution r = saveResolution(o->metaData);
            const double scale = r.inches ? 1 / 0.0254 : 100.0;
            png.WriteResolution(roundPixelsPerMetre(r.x * scale), roundPixelsPerMetre(r.y * scale));
        }
        if (o->keeps(CapProfile)) {
            png.WriteProfile(ProfileHandle(const_cast<CMM::cProfile*>(plane.profile.get())));
        } else {
            auto* manager = cManagerCMM_Profile::instance();
            png.WriteProfile(manager->getProfile(manager->workingProfileName(model)));
        }
        if (o->bitDepth == 8)
            png.WriteImage(plane, alphaKept, o->compression, progress);
        else if (o->bitDepth == 16)
            png.WriteImage16(plane, alphaKept, o->compression, progress);
        png.WriteEnd();
        return true;
    });
}

quint32 roundPixelsPerMetre(double value)
{
    if (!(value > 0))
        return 0;
    const double r = std::floor(value + 0.5);
    return r >= 4294967295.0 ? 0xFFFFFFFFu : quint32(r);
}

} // namespace Qorva::Document::FileFormat
