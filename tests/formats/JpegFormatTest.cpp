// The JPEG stream and format: round trips of grey, RGB and CMYK, the marker handlers on segments
// spliced into a small file, profile chunking and precedence, orientation, the EXIF written with
// and without the metadata choice, thumbnails, and the failures of probing, truncation, cancelling
// and writing.
#include "FormatTestUtil.h"
#include "TiffBuilder.h"

#include "cmm/cProfile.h"
#include "formats/TagsFileStruct.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/jpeg/JpegFileStruct.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace FormatTest;
using ContainerPtr = std::shared_ptr<ContainerNode>;

struct Segment
{
    int marker;
    QByteArray payload;
};

// The segments between SOI and SOS, in file order.
std::vector<Segment> segmentsOf(const QByteArray& file)
{
    std::vector<Segment> out;
    int pos = 2;
    while (pos + 4 <= file.size() && quint8(file[pos]) == 0xFF) {
        const int marker = quint8(file[pos + 1]);
        if (marker == 0xDA)
            break;
        const int length = quint8(file[pos + 2]) << 8 | quint8(file[pos + 3]);
        out.push_back({marker, file.mid(pos + 4, length - 2)});
        pos += 2 + length;
    }
    return out;
}

int countSegments(const QByteArray& file, int marker, const QByteArray& prefix = {})
{
    int n = 0;
    for (const Segment& s : segmentsOf(file))
        n += s.marker == marker && s.payload.startsWith(prefix);
    return n;
}

QByteArray segment(int marker, const QByteArray& payload)
{
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    const int length = payload.size() + 2;
    s.append(char(length >> 8)).append(char(length & 0xFF));
    return s + payload;
}

// A file with extra segments right after SOI.
QByteArray withSegments(const QByteArray& file, const QByteArray& segments) { return file.left(2) + segments + file.mid(2); }

PixelPlane gradient(unsigned mask, int w, int h)
{
    const int n = Qorva::DataStorage::PixelFormat(mask, -1).count;
    std::vector<quint8> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c)
                v.push_back(quint8((x * 4 + y * 2 + c * 60) & 0xFF));
    return makePlane<quint8>(mask, -1, w, h, v);
}

int maxDifference(const std::vector<quint8>& a, const std::vector<quint8>& b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

QByteArray saveJpeg(const PixelPlane& plane, const MetaDataHandle& meta = MetaDataHandle(),
                    std::function<void(FileSaveOptionsBase&)> adjust = {})
{
    appStore();
    FileFormatJpeg jpeg;
    return saveBytes(
        jpeg, plane,
        [&](FileSaveOptionsBase& o) {
            static_cast<FileSaveOptionsJpeg&>(o).quality = 100;
            // The record keeps its choices in the settings between saves: start each from "keep".
            o.SetUsedExif(true);
            o.SetUsedProfile(true);
            if (adjust)
                adjust(o);
        },
        meta);
}

// A raw stream written by the struct itself: the given EXIF directories, profile and rows.
QByteArray writeRaw(int w, int h, const ContainerPtr& ifd0 = nullptr, const QByteArray& icc = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    JpegFileStruct jpeg(&buffer, JpegFileStruct::Writing);
    jpeg.compressor->image_width = JDIMENSION(w);
    jpeg.compressor->image_height = JDIMENSION(h);
    jpeg.compressor->input_components = 3;
    jpeg.compressor->in_color_space = JCS_RGB;
    jpeg.SetDefaults();
    jpeg.SetQuality(90);
    jpeg.StartCompress(true);
    if (ifd0)
        jpeg.WriteExif(ifd0, ContainerNode::Create("IFD1"));
    if (!icc.isEmpty())
        jpeg.WriteIccProfile(reinterpret_cast<const uchar*>(icc.constData()), unsigned(icc.size()));
    std::vector<JSAMPLE> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = JSAMPLE(x * 255 / std::max(w - 1, 1));
            row[size_t(x) * 3 + 1] = JSAMPLE(y * 255 / std::max(h - 1, 1));
            row[size_t(x) * 3 + 2] = 128;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg.WriteScanlines(rows, 1);
    }
    jpeg.FinishCompress();
    return bytes;
}

QByteArray profileBytes(const ProfileHandle& profile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    profile->save(&buffer);
    return bytes;
}

// --- round trips ---------------------------------------------------------------------------------

struct RoundTripCase
{
    const char* name;
    unsigned mask;
    int components;
    bool jfif;
    int tolerance;
};

class JpegRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(JpegRoundTrip, KeepsPixelsComponentsAndMarkers)
{
    const RoundTripCase& c = GetParam();
    const PixelPlane plane = gradient(c.mask, 33, 17);
    const QByteArray file = saveJpeg(plane);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(countSegments(file, 0xE0, "JFIF"), c.jfif ? 1 : 0);
    EXPECT_EQ(countSegments(file, 0xEE, "Adobe"), 1);
    EXPECT_GE(countSegments(file, 0xE2, "ICC_PROFILE"), 1) << "every file carries a profile";

    FileFormatJpeg jpeg;
    ImageInfo info;
    QByteArray copy = file;
    QBuffer buffer(&copy);
    ASSERT_TRUE(jpeg.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.channels, c.components);

    PixelPlane loaded;
    ASSERT_TRUE(loadBytes(jpeg, file, loaded)) << qPrintable(jpeg.lastError);
    EXPECT_EQ(loaded.channelMask(Qorva::DataStorage::ColourChannelsMask), c.mask);
    EXPECT_LE(maxDifference(pixelsOf<quint8>(loaded, c.mask), pixelsOf<quint8>(plane, c.mask)), c.tolerance);
    const auto alpha = pixelsOf<quint8>(loaded, AlphaBit);
    EXPECT_TRUE(std::all_of(alpha.begin(), alpha.end(), [](quint8 a) { return a == 255; }));
}

INSTANTIATE_TEST_SUITE_P(Models, JpegRoundTrip,
                         ::testing::Values(RoundTripCase{"Grey", GrayLayout, 1, true, 3},
                                           RoundTripCase{"RGB", RGBLayout, 3, true, 6},
                                           // CMYK is stored inverted on both sides and without JFIF; the
                                           // colour components are subsampled, so allow a wider margin.
                                           RoundTripCase{"CMYK", CMYKLayout, 4, false, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- marker handlers -----------------------------------------------------------------------------

TEST(JpegMarkers, ProfileChunksSplitAtTheSegmentLimit)
{
    for (const int size : {65519, 65520}) {
        QByteArray icc(size, 'p');
        const QByteArray file = writeRaw(8, 8, nullptr, icc);
        std::vector<QByteArray> chunks;
        for (const Segment& s : segmentsOf(file))
            if (s.marker == 0xE2)
                chunks.push_back(s.payload);
        ASSERT_EQ(int(chunks.size()), size == 65519 ? 1 : 2) << size;
        EXPECT_EQ(quint8(chunks.back()[13]), chunks.size());
        EXPECT_EQ(chunks.back().size() - 14, size == 65519 ? 65519 : 1);
    }
}

TEST(JpegMarkers, HandlersKeepWhatTheyShould)
{
    Qorva::CMM::registerColorEngine();
    const QByteArray base = writeRaw(8, 8);
    const QByteArray iptcRecord = hex("1c0250000541757468");
    QByteArray psd("Photoshop 3.0", 14);
    QByteArray firstOther = psd + "8BIM" + hex("03ed") + hex("0000") + hex("00000002") + "xx" + "8BIM" + hex("0404")
                            + hex("0000") + hex("00000009") + iptcRecord + QByteArray(1, '\0');
    QByteArray extended = QByteArray("http://ns.adobe.com/xmp/extension/") + QByteArray(1, '\0') + "more";
    QByteArray xmp = QByteArray(JpegFileStruct::XmpIdentifier, 29) + "<x:xmpmeta/>";
    QByteArray splice = segment(0xFE, {}) + segment(0xFE, "second") + segment(0xE1, "Exif!")
                        + segment(0xED, firstOther) + segment(0xE1, extended) + segment(0xE1, xmp)
                        + segment(0xE2, QByteArray("ICC_PROFILE", 12) + hex("0203") + "BB")
                        + segment(0xE2, QByteArray("ICC_PROFILE", 12) + hex("0003") + "zz")
                        + segment(0xE2, QByteArray("ICC_PROFILE", 12) + hex("0403") + "yy")
                        + segment(0xE2, QByteArray("ICC_PROFILE", 12) + hex("0103") + "AA");
    QByteArray file = withSegments(base, splice);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    ASSERT_EQ(jpeg.ReadHeader(true, true), JPEG_HEADER_OK);
    MyJpegSourceMgr* src = jpeg.source();
    EXPECT_EQ(src->comments, QStringList({QString(), QStringLiteral("second")}));
    EXPECT_TRUE(src->exif.isEmpty()) << "an APP1 of five bytes is skipped";
    EXPECT_TRUE(src->iptc.isEmpty()) << "only the first resource of a segment is looked at";
    EXPECT_EQ(src->xmp, QByteArray("<x:xmpmeta/>")) << "the extended segment is skipped";
    ASSERT_EQ(src->iccChunks.size(), 3) << "the first segment's count fixes the list";
    EXPECT_EQ(src->iccChunks[0], QByteArray("AA"));
    EXPECT_EQ(src->iccChunks[1], QByteArray("BB"));
    EXPECT_TRUE(src->iccChunks[2].isEmpty()) << "sequence 0 and 4 are ignored";

    const ContainerPtr root = ContainerNode::Create();
    EXPECT_TRUE(jpeg.ReadMetadata(root));
    const ContainerPtr text = root->GetContainerByPath("TMP/TEXT");
    EXPECT_EQ(text->GetData("0")->GetValue(0).toString(), QString());
    EXPECT_EQ(text->GetData("1")->GetValue(0).toString(), QStringLiteral("second"));
    EXPECT_EQ(root->GetContainer("XMP")->GetData("XMLPacket")->GetValue(0).toByteArray(), "<x:xmpmeta/>");
}

TEST(JpegMarkers, IptcOfTheFirstResourceIsKeptWithItsPad)
{
    const QByteArray record = hex("1c0250000541757468");
    QByteArray psd = QByteArray("Photoshop 3.0", 14) + "8BIM" + hex("0404") + hex("0000") + hex("00000009") + record
                     + QByteArray(1, '\0');
    QByteArray file = withSegments(writeRaw(8, 8), segment(0xED, psd));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    ASSERT_EQ(jpeg.ReadHeader(true, true), JPEG_HEADER_OK);
    EXPECT_EQ(jpeg.source()->iptc, record + QByteArray(1, '\0'));
}

TEST(JpegMarkers, IptcSizeBeyondTheSegmentIsCut)
{
    QByteArray psd = QByteArray("Photoshop 3.0", 14) + "8BIM" + hex("0404") + hex("0000") + hex("7fffffff") + "abcd";
    QByteArray file = withSegments(writeRaw(8, 8), segment(0xED, psd));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    ASSERT_EQ(jpeg.ReadHeader(true, true), JPEG_HEADER_OK);
    EXPECT_EQ(jpeg.source()->iptc, QByteArray("abcd"));
}

// --- orientation, profiles, resolution --------------------------------------------------------------

ContainerPtr ifd0With(const QByteArray& name, const QVariant& value)
{
    const auto ifd0 = ContainerNode::Create("IFD0");
    ifd0->SetData(DataNode::Create(name, value));
    return ifd0;
}

TEST(JpegFormat, OrientationSixSwapsTheSizeAndStdKeepsTheStoredOne)
{
    const QByteArray file = writeRaw(40, 20, ifd0With("Orientation", 6));
    FileFormatJpeg jpeg;
    ImageInfo info;
    QByteArray copy = file;
    QBuffer buffer(&copy);
    ASSERT_TRUE(jpeg.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.width, 20);
    EXPECT_EQ(info.height, 40);
    PixelPlane plane;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    ASSERT_TRUE(loadBytes(jpeg, file, plane, &meta));
    EXPECT_EQ(plane.size(), QSize(20, 40));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toUInt(), 40u);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Height").toUInt(), 20u);
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("JPEG"));
    // Rotated clockwise to view: the stored top-left (red 0, green 0) ends at the top right.
    const auto rgb = pixelsOf<quint8>(plane, RGBLayout);
    const size_t topRight = size_t(19) * 3;
    EXPECT_LT(rgb[topRight], 40);
    EXPECT_LT(rgb[topRight + 1], 40);
}

TEST(JpegFormat, ExifProfileBeatsTheProfileChunks)
{
    Qorva::CMM::registerColorEngine();
    const ProfileHandle inExif = Qorva::CMM::createSRGBProfile();
    const ProfileHandle inChunks = Qorva::CMM::createSRGBProfile();
    ASSERT_TRUE(inExif && inChunks);
    inExif->setTag(0x64657363 /* desc */, QStringLiteral("From EXIF"));
    inChunks->setTag(0x64657363, QStringLiteral("From chunks"));
    // The profile tag in the Exif sub-directory, where the reader looks for it.
    TestTiff::Builder tiff(false);
    const QByteArray exifProfile = profileBytes(inExif);
    const quint32 at = tiff.data(exifProfile);
    const quint32 exifDir = tiff.directory({{34675, 7, quint32(exifProfile.size()), tiff.field32(at)}});
    tiff.setFirst(tiff.directory({{34665, 4, 1, tiff.field32(exifDir)}}));
    const QByteArray file = withSegments(writeRaw(8, 8, nullptr, profileBytes(inChunks)),
                                         segment(0xE1, QByteArray("Exif\0\0", 6) + tiff.bytes));
    FileFormatJpeg jpeg;
    PixelPlane plane;
    ProfileHandle loaded;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    ASSERT_TRUE(loadBytes(jpeg, file, plane, &meta, &loaded));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->description(), QStringLiteral("From EXIF"));
    EXPECT_FALSE(meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
}

TEST(JpegFormat, NoProfileGivesTheDefaultAndTheHint)
{
    const QByteArray file = writeRaw(8, 8);
    FileFormatJpeg jpeg;
    PixelPlane plane;
    ProfileHandle loaded;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    ASSERT_TRUE(loadBytes(jpeg, file, plane, &meta, &loaded));
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
}

TEST(JpegFormat, ResolutionUnitsAndTruncatedValues)
{
    struct Case
    {
        double x;
        unsigned unit;
        int densityUnit;
        int density;
    } cases[] = {{300.7, 2, 1, 300}, {118.0, 3, 2, 118}, {72.0, 1, 2, 72}};
    for (const Case& c : cases) {
        MetaDataHandle meta(new Qorva::Document::MetaData());
        auto& std = meta->GetOrCreateSection("/STD");
        std->SetValue("XResolution", c.x);
        std->SetValue("YResolution", c.x);
        std->SetValue("ResolutionUnit", c.unit);
        QByteArray file = saveJpeg(gradient(RGBLayout, 8, 8), meta);
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&buffer);
        ASSERT_EQ(jpeg.ReadHeader(false, false), JPEG_HEADER_OK);
        EXPECT_EQ(jpeg.decompressor->density_unit, c.densityUnit) << c.x;
        EXPECT_EQ(jpeg.decompressor->X_density, c.density) << c.x;
    }
}

// --- EXIF written ------------------------------------------------------------------------------------

MetaDataHandle richMetadata()
{
    MetaDataHandle meta(new Qorva::Document::MetaData());
    auto& std = meta->GetOrCreateSection("/STD");
    std->SetValue("Make", QStringLiteral("Maker"));
    std->SetValue("Author", QStringLiteral("Someone"));
    meta->GetOrCreateSection("/EXIF")->SetValue("ExposureTime", 0.5);
    meta->GetOrCreateSection("/XMP")->SetValue("XMLPacket", QByteArray("<x:xmpmeta/>"));
    meta->GetOrCreateSection("/IPTC")->SetValue("ObjectName", QStringLiteral("Title"));
    return meta;
}

ContainerPtr exifTreeOf(const QByteArray& file)
{
    for (const Segment& s : segmentsOf(file))
        if (s.marker == 0xE1 && s.payload.startsWith(QByteArray("Exif\0\0", 6))) {
            QByteArray block = s.payload.mid(6);
            QBuffer buffer(&block);
            buffer.open(QIODevice::ReadOnly);
            TagsFileStruct tags(&buffer, BaseReadWrite::BigEndian);
            const ContainerPtr root = ContainerNode::Create();
            tags.LoadTags(root);
            return root;
        }
    return nullptr;
}

TEST(JpegFormat, MetadataChoiceDecidesWhatIsWrittenBesideTheBareExif)
{
    for (const bool used : {true, false}) {
        const QByteArray file = saveJpeg(gradient(RGBLayout, 16, 12), richMetadata(),
                                         [&](FileSaveOptionsBase& o) { o.SetUsedExif(used); });
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(countSegments(file, 0xE1, "Exif"), 1) << used;
        EXPECT_EQ(countSegments(file, 0xE1, "http://ns.adobe.com/xap/1.0/"), used ? 1 : 0);
        EXPECT_EQ(countSegments(file, 0xED, "Photoshop 3.0"), used ? 1 : 0);
        const ContainerPtr root = exifTreeOf(file);
        ASSERT_TRUE(root);
        const ContainerPtr ifd0 = root->GetContainerByPath("TMP/IFD0");
        EXPECT_EQ(ifd0->GetData("Orientation")->GetValue(0).toInt(), 1);
        EXPECT_TRUE(ifd0->GetData("XResolution")->GetValue(0).isValid());
        EXPECT_EQ(ifd0->GetData("Software")->GetValue(0).isValid(), used);
        EXPECT_EQ(ifd0->GetData("Make")->GetValue(0).isValid(), used);
        EXPECT_EQ(root->GetContainer("EXIF")->GetData("ExposureTime")->GetValue(0).isValid(), used);
        const auto thumb = root->GetContainerByPath("TMP/IFD1")->GetData("JPEGInterchangeFormatArray");
        ASSERT_TRUE(thumb->GetValue(0).isValid()) << "the thumbnail is always written";
        EXPECT_TRUE(thumb->GetValue(0).toByteArray().startsWith(hex("ffd8")));
    }
}

TEST(JpegFormat, ReadsBackWhatItWrote)
{
    const QByteArray file = saveJpeg(gradient(RGBLayout, 16, 12), richMetadata());
    FileFormatJpeg jpeg;
    PixelPlane plane;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    ASSERT_TRUE(loadBytes(jpeg, file, plane, &meta));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Make").toString(), QStringLiteral("Maker"));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Author").toString(), QStringLiteral("Someone"));
    EXPECT_EQ(meta->GetSection("/XMP")->GetValue("XMLPacket").toByteArray(), QByteArray("<x:xmpmeta/>"));
    EXPECT_TRUE(meta->HasSection("/IPTC"));

    QByteArray copy = file;
    QBuffer buffer(&copy);
    const QList<QSize> sizes = jpeg.GetThumbnailSizes(&buffer);
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0], QSize(16, 12));
    EXPECT_EQ(sizes[1], QSize(16, 12)) << "the EXIF thumbnail, sized from its own header";
}

// --- thumbnails ------------------------------------------------------------------------------------

struct CountingProgress : Qorva::DataStorage::ProgressData
{
    int step() override
    {
        ++steps;
        return ProgressData::step();
    }
    int steps = 0;
};

TEST(JpegFormat, ThumbnailOfALargeImageDecodesAtAnEighth)
{
    const QByteArray file = writeRaw(4000, 3000);
    FileFormatJpeg jpeg;
    QByteArray copy = file;
    QBuffer buffer(&copy);
    QImage image;
    CountingProgress progress;
    ASSERT_TRUE(jpeg.LoadThumbnail(&buffer, &image, 256, &progress));
    EXPECT_EQ(progress.steps, 375) << "one step per decoded row of 500 x 375";
    EXPECT_EQ(image.size(), QSize(256, 192));
}

// --- failures ------------------------------------------------------------------------------------

TEST(JpegFormat, ProbeCallsOtherDataBadFileFormat)
{
    FileFormatJpeg jpeg;
    QByteArray png = hex("89504e470d0a1a0a0000000d49484452");
    QBuffer buffer(&png);
    EXPECT_FALSE(jpeg.Probe(&buffer));
    EXPECT_EQ(jpeg.lastError, QStringLiteral("Bad File Format"));
    QByteArray tables = hex("ffd8ffd9");
    QBuffer tablesBuffer(&tables);
    EXPECT_FALSE(jpeg.Probe(&tablesBuffer));
    EXPECT_FALSE(jpeg.Probe(nullptr));
}

TEST(JpegFormat, TruncatedDataLoadsWithoutAnError)
{
    const QByteArray file = writeRaw(64, 64);
    FileFormatJpeg jpeg;
    PixelPlane plane;
    ASSERT_TRUE(loadBytes(jpeg, file.left(file.size() / 2), plane)) << qPrintable(jpeg.lastError);
    EXPECT_EQ(plane.size(), QSize(64, 64));
}

TEST(JpegFormat, CancelEndsTheLoad)
{
    const QByteArray file = writeRaw(16, 16);
    FileFormatJpeg jpeg;
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Qorva::DataStorage::ProgressData progress;
    progress.cancel();
    PixelPlane plane;
    ProfileHandle profile;
    MetaDataHandle meta;
    EXPECT_FALSE(jpeg.LoadPlane(&buffer, plane, profile, meta, nullptr, &progress));
    EXPECT_EQ(jpeg.lastError, QStringLiteral("Canceled by user"));
}

TEST(JpegFormat, FailedDeviceWriteFailsTheSave)
{
    appStore();
    FileFormatJpeg jpeg;
    const PixelPlane plane = gradient(RGBLayout, 300, 300);
    int present = 0, lost = 0;
    jpeg.GetLostData(plane, ProfileHandle(), MetaDataHandle(), present, lost);
    SaveOptionsPtr options = jpeg.CreateSaveOptions(2, -1, plane.size(), present, lost, QStringLiteral("Tests/FileOptions"));
    jpeg.SetSaveData(options, plane, ProfileHandle(), MetaDataHandle());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly); // every write fails
    options->device = &buffer;
    jpeg.PrepareSave(options);
    EXPECT_FALSE(jpeg.Save(options, nullptr));
    EXPECT_FALSE(jpeg.lastError.isEmpty());
}

TEST(JpegFormat, LibraryErrorsBecomeMessagesAndTheStructStaysUsable)
{
    // A frame header with a zero height is the library's error, raised inside its own frames.
    QByteArray file = writeRaw(8, 8);
    const int sof = file.indexOf(hex("ffc0"));
    ASSERT_GT(sof, 0);
    file[sof + 5] = 0;
    file[sof + 6] = 0;
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    EXPECT_THROW(jpeg.ReadHeader(true, false), FileFormatError);
    EXPECT_THROW(jpeg.ReadHeader(true, false), FileFormatError) << "a second read starts over";
}

} // namespace
