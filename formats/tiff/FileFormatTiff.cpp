#include "formats/tiff/FileFormatTiff.h"
#include "formats/ContainerNode.h"
#include "formats/FileSaveOptions.h"
#include "formats/tiff/TiffFileStruct.h"
#include "storage/image/QImageConversion.h"

#include <QFile>
#include <QIODevice>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

bool FileFormatTiff::Probe(QIODevice* device)
{
    if (!device)
        return false;
    if (!(device->isOpen() && device->isReadable()) && !device->open(QIODevice::ReadOnly)) {
        setError("Can not open file");
        return false;
    }
    if (device->isSequential()) {
        setError("File is sequential!");
        return false;
    }
    if (auto* file = qobject_cast<QFile*>(device)) {
        const QString name = file->fileName().toLower();
        if (!name.endsWith(QLatin1String("tif")) && !name.endsWith(QLatin1String("tiff"))) {
            setError("Bad File Format");
            return false;
        }
    }
    device->seek(0);
    const QByteArray head = device->peek(4);
    if (head != QByteArray("II\x2A\x00", 4) && head != QByteArray("MM\x00\x2A", 4)) {
        setError("Bad File Format");
        return false;
    }
    return true;
}

int FileFormatTiff::SupportedColorModel(int model) const { return (model == 1 || model == 3 || model == 4) ? model : 2; }

int FileFormatTiff::SupportedDepth(int elementType) const
{
    if (elementType == -3 || elementType == -4)
        return -3;
    return elementType == -2 ? -2 : -1;
}

unsigned FileFormatTiff::SupportedLayout(unsigned mask) const
{
    switch (mask & 0x1FFE) {
    case GrayLayout:
    case CMYKLayout:
    case LabLayout: return (mask & 0x1FFE) | AlphaBit;
    default: return RGBLayout | AlphaBit;
    }
}

bool FileFormatTiff::LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                               QImage* thumbnail, ProgressData* progress)
{
    if (!Probe(device))
        return false;
    return guarded("FileFormatTiff::LoadPlane()", [&] {
        TiffFileStruct tiff(device);
        const auto root = ContainerNode::Create();
        if (!tiff.LoadTags(root))
            throwFileFormatError("Damaged file!");
        const int model = tiff.ColorModel();
        if (model == 0)
            throwFileFormatError("Unsupported color space!");
        tiff.LoadProfile(root, profile);
        const bool missing = ResolveProfile(profile, model);
        if (thumbnail) {
            PixelPlane preview;
            tiff.ReadImageWithPreview(plane, preview, 512, progress);
            preview.setProfile(CMM::ProfilePtr(profile.get()));
            planeThumbnail(*thumbnail, preview, 256);
        } else {
            tiff.ReadImage(plane, 1, progress);
        }
        tiff.imageWidth = plane.width;
        tiff.imageLength = plane.height;
        if (metaData) {
            tiff.FillStdMetadata(root);
            MergeMetaData(metaData, root);
            if (missing) {
                metaData.detach();
                metaData->GetOrCreateSection("/TMP/FileHints")->SetValue("MissingProfile", true);
            }
        }
        ShareUniformTiles(plane);
        return true;
    });
}

bool FileFormatTiff::LoadMetaInfo(QIODevice* device, MetaDataHandle& metaData, ProfileHandle&)
{
    if (!Probe(device) || !metaData)
        return false;
    return guarded(nullptr, [&] {
        TiffFileStruct tiff(device);
        const auto root = ContainerNode::Create();
        if (!tiff.LoadTags(root))
            return false;
        tiff.FillStdMetadata(root);
        MergeMetaData(metaData, root);
        return true;
    });
}

bool FileFormatTiff::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    if (!Probe(device))
        return false;
    return guarded(nullptr, [&] {
        TiffFileStruct tiff(device);
        const auto root = ContainerNode::Create();
        if (!tiff.LoadTags(root))
            return false;
        const bool turned = tiff.orientation > 4;
        info.width = turned ? tiff.imageLength : tiff.imageWidth;
        info.height = turned ? tiff.imageWidth : tiff.imageLength;
        info.bitsPerChannel = tiff.bitsPerSample;
        info.channels = tiff.samplesPerPixel;
        info.colorModel = tiff.ColorModel();
        return info.width != 0 && info.height != 0;
    });
}

QList<QSize> FileFormatTiff::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Probe(device))
        return sizes;
    guarded(nullptr, [&] {
        TiffFileStruct tiff(device);
        const auto root = ContainerNode::Create();
        if (!tiff.LoadTags(root))
            return false;
        for (const QSize& size : tiff.ListThumbnails(root, 3))
            sizes.push_back(size);
        return true;
    });
    return sizes;
}

bool FileFormatTiff::LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress)
{
    if (!image || !Probe(device))
        return false;
    return guarded(nullptr, [&] {
        TiffFileStruct tiff(device);
        const auto root = ContainerNode::Create();
        if (!tiff.LoadTags(root))
            return false;
        PixelPlane plane;
        if (!tiff.ReadThumbnailImage(root, plane, 3, maxSize, progress))
            return false;
        ProfileHandle profile(plane.profile.get());
        ResolveProfile(profile, ColorModelOfChannels(plane.channelMask(ColourChannelsMask)));
        plane.setProfile(CMM::ProfilePtr(profile.get()));
        return planeThumbnail(*image, plane, maxSize);
    });
}

bool FileFormatTiff::LoadLayerMask(QIODevice* device, DataChannel& channel)
{
    if (!device)
        return false;
    return guarded(nullptr, [&] {
        TiffFileStruct tiff(device);
        const auto root = ContainerNode::Create();
        tiff.LoadTags(root);
        for (const QByteArray& path : tiff.ListImages(root, 4)) {
            const auto dir = root->GetContainerByPath(path);
            const QSize size = TiffFileStruct::DirectorySize(dir);
            const auto photometric = dir->GetData("PhotometricInterpretation");
            const int pi = photometric->values.empty() ? 0 : photometric->values.front().toInt();
            if (size != QSize(channel.width, channel.height) || pi != 4 || !tiff.ReadDirectoryInfo(dir, 1))
                continue;
            PixelPlane mask;
            tiff.ReadImage(mask, 1, nullptr);
            DataChannel* gray = mask.channelRW(ChannelGray);
            if (!gray || gray->width != channel.width || gray->height != channel.height)
                return false;
            // The caller's channel keeps its element type (a 16-bit mask is brought to 8 bits).
            DataChannel converted(*gray, channel.type);
            channel.swap(converted);
            return true;
        }
        return false;
    });
}

SaveOptionsPtr FileFormatTiff::CreateSaveOptions(int colorModel, int elementType, QSize size, int present, int lost,
                                                 const QString& settingsName)
{
    return SaveOptionsPtr(
        new FileSaveOptionsTiff(this, colorModel, elementType, size, present, lost, settingsName, false));
}

SaveOptionsPtr FileFormatTiff::CreateSaveOptionsWithPanel(int colorModel, int elementType, QSize size, int present,
                                                          int lost, const QString& settingsName)
{
    return SaveOptionsPtr(
        new FileSaveOptionsTiff(this, colorModel, elementType, size, present, lost, settingsName, true));
}

bool FileFormatTiff::Save(const SaveOptionsPtr& options, ProgressData* progress)
{
    auto* o = dynamic_cast<FileSaveOptionsTiff*>(options.get());
    if (!o)
        return false;
    return guarded("FileFormatTiff::Save()", [&] {
        if (!o->device)
            throwFileFormatError("Can not create TiffFileStruct!");
        TiffFileStruct tiff(o->device, o->byteOrder);
        tiff.WriteImage(*o, progress);
        return true;
    });
}

} // namespace Qorva::Document::FileFormat
