#include "formats/jpeg/FileFormatJpeg.h"

#include "cmm/cManagerCMM_Profile.h"
#include "formats/FileSaveOptions.h"
#include "formats/StreamFormat.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "storage/image/QImageConversion.h"

#include <QBuffer>
#include <QDateTime>
#include <QIODevice>

#include <algorithm>
#include <vector>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

namespace {

using ContainerPtr = std::shared_ptr<ContainerNode>;

ContainerPtr getOrCreate(const ContainerPtr& parent, const QByteArray& name)
{
    ContainerPtr child = parent->GetContainer(name);
    if (child->name != name) {
        child = ContainerNode::Create(name);
        parent->SetContainer(child);
    }
    return child;
}

void markFormat(const ContainerPtr& root)
{
    getOrCreate(getOrCreate(root, "TMP"), "FileHints")->SetData(DataNode::Create("FileFormat", QStringLiteral("JPEG")));
}

int modelOf(J_COLOR_SPACE space)
{
    switch (space) {
    case JCS_GRAYSCALE: return 1;
    case JCS_RGB: return 2;
    case JCS_CMYK: return 3;
    default: return 0;
    }
}

// The EXIF profile first, then the APP2 chunks; the resolved profile's "missing" answer.
bool resolveJpegProfile(JpegFileStruct& jpeg, const ContainerPtr& root, ProfileHandle& profile)
{
    if (!jpeg.ReadExifProfile(root, profile))
        jpeg.ReadIccProfile(profile);
    return FileFormatBase::ResolveProfile(profile, modelOf(jpeg.decompressor->out_color_space));
}

} // namespace

unsigned FileFormatJpeg::SupportedLayout(unsigned mask) const
{
    const unsigned colours = mask & 0x1ffe;
    return colours == GrayLayout || colours == CMYKLayout ? colours : RGBLayout;
}

bool FileFormatJpeg::guardedRead(const char* logName, const std::function<bool()>& op)
{
    if (guarded(logName, op))
        return true;
    if (lastError.contains(QLatin1String("Not a JPEG file")))
        setError("Bad File Format");
    return false;
}

bool FileFormatJpeg::Probe(QIODevice* device)
{
    if (!device)
        return false;
    if ((!device->isOpen() || !device->isReadable()) && !device->open(QIODevice::ReadOnly))
        return false;
    return guardedRead(nullptr, [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeader(false, false) != JPEG_HEADER_OK) {
            setError("Bad File Format");
            return false;
        }
        return true;
    });
}

bool FileFormatJpeg::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    if (!Probe(device))
        return false;
    return guarded(nullptr, [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeader(false, true) != JPEG_HEADER_OK) {
            setError("Bad File Format");
            return false;
        }
        jpeg.ReadMetadata(ContainerNode::Create());
        const bool turned = jpeg.orientation > 4;
        info.width = int(turned ? jpeg.GetHeight() : jpeg.GetWidth());
        info.height = int(turned ? jpeg.GetWidth() : jpeg.GetHeight());
        info.bitsPerChannel = 8;
        info.channels = jpeg.decompressor->num_components;
        info.colorModel = modelOf(jpeg.decompressor->out_color_space);
        return info.width != 0 && info.height != 0;
    });
}

QList<QSize> FileFormatJpeg::GetThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Probe(device))
        return sizes;
    guardedRead(nullptr, [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK) {
            setError("Bad File Format");
            return false;
        }
        sizes << QSize(int(jpeg.GetWidth()), int(jpeg.GetHeight()));
        const ContainerPtr root = ContainerNode::Create();
        if (jpeg.ReadMetadata(root))
            sizes = jpeg.GetExifThumbnailSizes(root);
        return true;
    });
    return sizes;
}

bool FileFormatJpeg::LoadMetaInfo(QIODevice* device, MetaDataHandle& metaData, ProfileHandle&)
{
    if (!Probe(device) || !metaData)
        return false;
    return guarded(nullptr, [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
            return false;
        const ContainerPtr root = ContainerNode::Create();
        if (!jpeg.ReadMetadata(root))
            return false;
        markFormat(root);
        jpeg.WriteStdInfo(root);
        MergeMetaData(metaData, root);
        return true;
    });
}

bool FileFormatJpeg::LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                               QImage* thumbnail, ProgressData* progress)
{
    if (!Probe(device))
        return false;
    return guarded("FileFormatJpeg::LoadPlane()", [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
            return false;
        const ContainerPtr root = ContainerNode::Create();
        jpeg.InitResolution();
        jpeg.ReadMetadata(root);
        jpeg.ReadPlane(plane, 1, true, jpeg.orientation, progress);
        const bool missing = resolveJpegProfile(jpeg, root, profile);
        if (metaData) {
            markFormat(root);
            jpeg.WriteStdInfo(root);
            MergeMetaData(metaData, root);
            if (missing) {
                metaData.detach();
                metaData->GetOrCreateSection("/TMP/FileHints")->SetValue("MissingProfile", true);
            }
        }
        if (thumbnail) {
            PixelPlane preview;
            if (!jpeg.ReadExifThumbnail(root, preview, 256, nullptr)) {
                jpeg.ReadHeader(true, false);
                const int d = reductionFactor(plane.width, plane.height, 512);
                jpeg.ReadPlane(preview, unsigned(d), false, jpeg.orientation, nullptr);
                preview.setProfile(CMM::ProfilePtr(profile.get()));
            }
            planeThumbnail(*thumbnail, preview, 256);
            ShareUniformTiles(plane);
        }
        return true;
    });
}

bool FileFormatJpeg::LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress)
{
    if (!Probe(device))
        return false;
    return guarded(nullptr, [&] {
        JpegFileStruct jpeg(device);
        if (jpeg.ReadHeader(true, true) != JPEG_HEADER_OK)
            return false;
        const ContainerPtr root = ContainerNode::Create();
        PixelPlane plane;
        if (jpeg.ReadMetadata(root) && jpeg.ReadExifThumbnail(root, plane, unsigned(std::max(maxSize, 0)), progress))
            return image && planeThumbnail(*image, plane, maxSize);
        const int d = reductionFactor(jpeg.GetWidth(), jpeg.GetHeight(), maxSize);
        jpeg.ReadPlane(plane, unsigned(d), false, jpeg.orientation, progress);
        ProfileHandle profile;
        resolveJpegProfile(jpeg, root, profile);
        plane.setProfile(CMM::ProfilePtr(profile.get()));
        return image && planeThumbnail(*image, plane, maxSize);
    });
}

SaveOptionsPtr FileFormatJpeg::CreateSaveOptions(int colorModel, int elementType, QSize, int present, int lost,
                                                 const QString& settingsName)
{
    return SaveOptionsPtr(new FileSaveOptionsJpeg(this, colorModel, elementType, present, lost, settingsName, false));
}

SaveOptionsPtr FileFormatJpeg::CreateSaveOptionsWithPanel(int colorModel, int elementType, QSize, int present,
                                                          int lost, const QString& settingsName)
{
    return SaveOptionsPtr(new FileSaveOptionsJpeg(this, colorModel, elementType, present, lost, settingsName, true));
}

namespace {

QByteArray local8(const QVariant& v) { return v.toString().toLocal8Bit(); }

// The IFD0 (with its EXIF and GPS sub-directories) and IFD1 of a saved file.
std::pair<ContainerPtr, ContainerPtr> exifDirectories(const FileSaveOptionsJpeg& o, const SaveResolution& r,
                                                      int unit, bool keepMeta)
{
    const PixelPlane& plane = o.plane;
    const MetaData* doc = o.metaData.get();
    const auto ifd0 = ContainerNode::Create("IFD0");
    ifd0->SetData(DataNode::Create("Orientation", 1));
    ifd0->SetData(DataNode::Create("XResolution", r.x));
    ifd0->SetData(DataNode::Create("YResolution", r.y));
    ifd0->SetData(DataNode::Create("ResolutionUnit", unsigned(unit)));
    if (keepMeta) {
        ifd0->SetData(DataNode::Create("Software", SoftwareName()));
        ifd0->SetData(DataNode::Create("DateTime", QDateTime::currentDateTime()));
        if (const auto& std = doc->GetSection("/STD")) {
            const std::pair<const char*, const char*> fields[] = {
                {"Make", "Make"}, {"Model", "Model"}, {"Author", "Artist"}, {"Copyright", "Copyright"}};
            for (const auto& [from, to] : fields)
                if (std->HasValue(from) && !std->GetValue(from).toString().isEmpty())
                    ifd0->SetData(DataNode::Create(to, local8(std->GetValue(from))));
        }
        const auto exif = ContainerNode::Create("EXIF");
        ContainerNode::FromMetaData(exif, doc->GetSection("/EXIF").get());
        exif->SetData(DataNode::Create("ExifVersion", QByteArray("0230")));
        exif->SetData(DataNode::Create("PixelXDimension", plane.width));
        exif->SetData(DataNode::Create("PixelYDimension", plane.height));
        int colorSpace = 0xFFFF;
        if (plane.profile) {
            if (plane.profile.get()->description().left(4) == QLatin1String("sRGB"))
                colorSpace = 1;
        } else if (o.colorSpace == 2) {
            colorSpace = 1;
        }
        exif->SetData(DataNode::Create("ColorSpace", colorSpace));
        if (const auto& std = doc->GetSection("/STD"); std && std->GetValue("CreationDate").toDateTime().isValid())
            exif->SetData(DataNode::Create("DateTimeOriginal", std->GetValue("CreationDate").toDateTime()));
        ifd0->SetContainer(exif);
        const auto gps = ContainerNode::Create("GPS");
        ContainerNode::FromMetaData(gps, doc->GetSection("/GPS").get());
        ifd0->SetContainer(gps);
    }
    const auto ifd1 = ContainerNode::Create("IFD1");
    ifd1->SetData(DataNode::Create("Orientation", 1));
    ifd1->SetData(DataNode::Create("XResolution", 72.0));
    ifd1->SetData(DataNode::Create("YResolution", 72.0));
    ifd1->SetData(DataNode::Create("ResolutionUnit", 2));
    ifd1->SetData(DataNode::Create("Compression", 6));
    ifd1->SetData(DataNode::Create("JPEGInterchangeFormatArray", MakeJpegThumbnail(plane)));
    return {ifd0, ifd1};
}

} // namespace

bool FileFormatJpeg::Save(const SaveOptionsPtr& options, ProgressData* progress)
{
    auto* o = dynamic_cast<FileSaveOptionsJpeg*>(options.get());
    if (!o)
        return false;
    const PixelPlane& plane = o->plane;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    int components = 0;
    unsigned layout = 0;
    switch (o->colorSpace) {
    case 1: space = JCS_GRAYSCALE; components = 1; layout = GrayLayout; break;
    case 2: space = JCS_RGB; components = 3; layout = RGBLayout; break;
    case 4: space = JCS_CMYK; components = 4; layout = CMYKLayout; break;
    default:
        qCritical("FileFormatJpeg::Save() : Unsupported color space\n");
        setError("Unsupported color space!");
        return false;
    }
    return guarded("FileFormatJpeg::Save()", [&] {
        JpegFileStruct jpeg(o->device, JpegFileStruct::Writing);
        jpeg_compress_struct* c = jpeg.compressor.get();
        const int w = plane.width;
        const int h = plane.height;
        c->image_width = JDIMENSION(w);
        c->image_height = JDIMENSION(h);
        c->input_components = components;
        c->in_color_space = space;
        jpeg.SetDefaults();
        c->optimize_coding = TRUE;
        jpeg.SetQuality(o->quality);
        c->write_Adobe_marker = TRUE;
        const SaveResolution r = saveResolution(o->metaData);
        int unit = r.inches ? 2 : 3;
        if (o->metaData)
            if (const auto& std = o->metaData->GetSection("/STD"); std && std->HasValue("XResolution")
                                                                   && std->HasValue("YResolution")
                                                                   && std->HasValue("ResolutionUnit"))
                unit = int(std->GetValue("ResolutionUnit").toUInt());
        const bool keepMeta = o->keeps(CapMetadata);
        c->density_unit = UINT8(unit == 2 ? 1 : 2);
        c->X_density = UINT16(qint64(r.x));
        c->Y_density = UINT16(qint64(r.y));
        jpeg.StartCompress(true);
        if (o->metaData) {
            const auto [ifd0, ifd1] = exifDirectories(*o, r, unit, keepMeta);
            jpeg.WriteExif(ifd0, ifd1);
            if (keepMeta) {
                if (const auto& xmp = o->metaData->GetSection("/XMP")) {
                    const QByteArray packet = xmp->GetValue("XMLPacket").toByteArray();
                    if (!packet.isEmpty() && packet.size() <= 65503)
                        jpeg.WriteXmp(packet);
                }
                jpeg.WriteIptc(o->metaData.get());
            }
        }
        ProfileHandle profile;
        if (plane.profile && o->keeps(CapProfile)) {
            profile = ProfileHandle(const_cast<CMM::cProfile*>(plane.profile.get()));
        } else {
            auto* manager = cManagerCMM_Profile::instance();
            profile = manager->getProfile(manager->workingProfileName(colorModelOfMask(layout)));
        }
        if (profile) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (profile->save(&buffer))
                jpeg.WriteIccProfile(reinterpret_cast<const uchar*>(bytes.constData()), unsigned(bytes.size()));
        }
        const PixelFormat format(layout, -1);
        const size_t rowBytes = size_t(w) * size_t(components);
        // Rows leave the plane a tile row (64 rows) at a time.
        constexpr int BlockRows = 64;
        std::vector<JSAMPLE> block(rowBytes * size_t(std::min(h, BlockRows)));
        std::vector<JSAMPROW> rows(size_t(std::min(h, BlockRows)));
        for (size_t k = 0; k < rows.size(); ++k)
            rows[k] = block.data() + k * rowBytes;
        ProgressStage stage(progress, h);
        for (int y = 0; y < h;) {
            const int n = std::min(BlockRows, h - y);
            plane.getData({0, y, w, y + n}, block.data(), unsigned(rowBytes), format);
            if (space == JCS_CMYK)
                for (size_t i = 0; i < rowBytes * size_t(n); ++i)
                    block[i] = JSAMPLE(255 - block[i]);
            for (int k = 0; k < n; ++k) {
                jpeg.WriteScanlines(rows.data() + k, 1);
                stage.step();
            }
            y += n;
        }
        jpeg.FinishCompress();
        return true;
    });
}

} // namespace Qorva::Document::FileFormat
