// The camera raw format end to end over DNG files written by the tests: probe, development of
// uniform patches on Bayer, 6 x 6 and four-colour mosaics and linear files, orientation, pixel
// aspect, cancel and time bounds, previews and the metadata tree.
#include "formats/raw/FileFormatLibRaw.h"

#include "formats/ContainerNode.h"
#include "formats/FileFormatManager.h"
#include "formats/Orientation.h"
#include "formats/raw/CameraMetadata.h"
#include "formats/raw/CameraSensor.h"
#include "formats/raw/RawContainerCheck.h"
#include "formats/raw/RawReaders.h"
#include "formats/raw/RawStages.h"
#include "formats/raw/RawTestUtil.h"

#include "cmm/CmmHooks.h"
#include "storage/core/ElementTraits.h"
#include "support/DngWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <utility>

using namespace Qorva;
using namespace Qorva::DataStorage;
using namespace Qorva::Document::FileFormat;
using DngTest::Dng;
using RawTest::LogLines;

namespace {

constexpr unsigned kRGB = (1u << 2) | (1u << 3) | (1u << 4);
constexpr unsigned kRGBA = kRGB | (1u << 13);
constexpr int kWhite = 4095;
constexpr int kBlack = 256;

// XYZ to camera: not the identity, so a DNG developed through any other matrix shows it.
const std::vector<double> kMatrix = { 0.75, -0.10, -0.08, -0.45, 1.30, 0.15, -0.05, 0.20, 0.55 };

Matrix matrixOf(const std::vector<double>& v)
{
    Matrix m({ 3, int(v.size() / 3) });
    for (size_t i = 0; i < v.size(); ++i)
        m.data()[i] = v[i];
    return m;
}

// An open read-only device over a copy of the bytes.
struct Device
{
    explicit Device(const QByteArray& b) : bytes(b), buffer(&bytes) { buffer.open(QIODevice::ReadOnly); }
    QByteArray bytes;
    QBuffer buffer;
};

struct Loaded
{
    bool ok = false;
    PixelPlane plane;
    QString error;
    MetaDataHandle meta;
    QImage thumbnail;
};

Loaded load(const QByteArray& file, int flags = 0, ProgressData* progress = nullptr, bool withMeta = true,
            bool withThumbnail = false)
{
    CMM::registerColorEngine();
    Device d(file);
    FileFormatLibRaw format;
    format.flags = flags;
    Loaded out;
    if (withMeta)
        out.meta = MetaDataHandle(new Qorva::Document::MetaData());
    ProfileHandle profile;
    out.ok = format.LoadPlane(&d.buffer, out.plane, profile, out.meta, withThumbnail ? &out.thumbnail : nullptr,
                              progress);
    out.error = format.lastError;
    return out;
}

std::vector<uint16_t> rgbOf(const PixelPlane& p)
{
    std::vector<uint16_t> v(size_t(p.width) * size_t(p.height) * 3);
    p.getData(p.bounds(), v.data(), unsigned(p.width) * 6u, PixelFormat(kRGB, ElementU16));
    return v;
}

// What the development chain makes of a uniform patch of linear camera values.
struct Chain
{
    explicit Chain(const std::vector<double>& matrix)
    {
        sensor.colors = 3;
        sensor.temperature1 = 2850;
        sensor.temperature2 = 7500;
        sensor.colorMatrix1 = sensor.colorMatrix2 = matrixOf(matrix);
        sensor.SetupCameraColor();
        BuildToneTable(sensor);
    }

    std::array<int, 3> developed(const std::array<double, 3>& linear) const
    {
        PixelPlane p(kRGBA, ElementFloat, QSize(1, 1), CMM::ProfilePtr());
        const float in[4] = { float(linear[0]), float(linear[1]), float(linear[2]), 1.0f };
        p.setData(p.bounds(), in, 16, PixelFormat(kRGBA, ElementFloat));
        NeutralizeHighlights(sensor, p, nullptr);
        CameraToProPhoto(p, sensor.cameraToPCS, nullptr);
        SetToneCurve(p, sensor.toneTable, nullptr);
        FromProPhoto(p, nullptr);
        SetGamma(p, ColorSpace_sRGB::Get().EncodingFunction(), nullptr);
        const std::vector<uint16_t> v = rgbOf(p);
        return { v[0], v[1], v[2] };
    }

    CameraSensor sensor;
};

// Uniform 32 x 32 patches, four a row, two rows: black, two neutral greys, five colours.
struct Patches
{
    explicit Patches(const Chain& chain)
    {
        const Vector& white = chain.sensor.cameraWhite;
        linear = { { { 0, 0, 0 },
                     { 0.2 * white[0], 0.2 * white[1], 0.2 * white[2] },
                     { 0.6 * white[0], 0.6 * white[1], 0.6 * white[2] },
                     { 0.5, 0.3, 0.1 },
                     { 0.1, 0.25, 0.5 },
                     { 0.2, 0.5, 0.15 },
                     { 0.6, 0.55, 0.2 },
                     { 0.05, 0.08, 0.06 } } };
    }
    static constexpr int kSize = 32;
    static int index(int x, int y) { return (y / kSize) * 4 + (x / kSize) % 4; }
    static bool neutral(int k) { return k <= 2; }
    // The 12-bit raw value of a plane colour (0 red, 1 green, 2 blue) at (x, y).
    uint16_t value(int x, int y, int colour) const
    {
        return uint16_t(std::lround(kBlack + linear[size_t(index(x, y))][size_t(colour)] * kWhite));
    }
    std::array<std::array<double, 3>, 8> linear;
};

Dng mosaicDng(int rows, int columns, std::vector<uint8_t> cfa, const Patches& patches)
{
    Dng d;
    d.width = 4 * Patches::kSize;
    d.height = 2 * Patches::kSize;
    d.bits = 16;
    d.cfaRows = rows;
    d.cfaColumns = columns;
    d.cfa = std::move(cfa);
    d.white = kWhite;
    d.colorMatrix1 = kMatrix;
    DngTest::fillMosaic(d, [&](int x, int y, int colour) { return patches.value(x, y, colour); });
    return d;
}

const std::vector<uint8_t> kXTrans = { 1, 1, 0, 1, 1, 2, 1, 1, 2, 1, 1, 0, 2, 0, 1, 0, 2, 1,
                                       1, 1, 2, 1, 1, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1, 2, 0, 1 };

// A small grey mosaic for the tests that look at other things than colour.
Dng greyDng(int w, int h)
{
    Dng d;
    d.width = w;
    d.height = h;
    d.cfa = { 0, 1, 1, 2 };
    d.white = kWhite;
    d.colorMatrix1 = kMatrix;
    DngTest::fillMosaic(d, [&](int x, int y, int) { return uint16_t(kBlack + (x < 4 && y < 4 ? 0 : 600 + 10 * x)); });
    return d;
}

} // namespace

TEST(RawFormat, ProbeTakesDngsAndRefusesTheRest)
{
    CMM::registerColorEngine();
    FileFormatLibRaw format;
    {
        Device empty{ QByteArray() };
        EXPECT_FALSE(format.Probe(&empty.buffer));
        EXPECT_EQ(format.lastError, QStringLiteral("Bad File Format"));
    }
    {
        Device junk{ QByteArray(4096, 'x') };
        format.lastError.clear();
        EXPECT_FALSE(format.Probe(&junk.buffer));
        EXPECT_EQ(format.lastError, QStringLiteral("Bad File Format"));
    }
    Device dng{ DngTest::writeDng(greyDng(48, 32)) };
    dng.buffer.seek(100);
    EXPECT_TRUE(format.Probe(&dng.buffer));
    EXPECT_EQ(dng.buffer.pos(), 0) << "the probe leaves the device at its start";
    EXPECT_FALSE(format.Probe(nullptr));
    // A device without random access.
    struct Pipe : QBuffer
    {
        bool isSequential() const override { return true; }
    } pipe;
    QByteArray dngBytes = dng.bytes;
    pipe.setBuffer(&dngBytes);
    pipe.open(QIODevice::ReadOnly);
    EXPECT_FALSE(format.Probe(&pipe));
    EXPECT_EQ(format.lastError, QStringLiteral("File is sequential!"));
    EXPECT_EQ(format.Capabilities(), 17);
    EXPECT_EQ(format.FormatId(), 12);
}

TEST(RawFormat, EmptyDeviceFailsTheLoad)
{
    const Loaded l = load(QByteArray());
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QStringLiteral("Bad File Format"));
}

TEST(RawFormat, UniformPatchesDevelopToTheChainsColours)
{
    const Chain chain(kMatrix);
    const Patches patches(chain);
    // inset: the pixels along each patch side where the demosaic mixes in the neighbours.
    struct Case {
        const char* what;
        Dng dng;
        int inset;
    };
    const Case cases[] = {
        { "RGGB", mosaicDng(2, 2, { 0, 1, 1, 2 }, patches), 3 },
        { "BGGR", mosaicDng(2, 2, { 2, 1, 1, 0 }, patches), 3 },
        { "6 x 6", mosaicDng(6, 6, kXTrans, patches), 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Loaded l = load(DngTest::writeDng(c.dng));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        ASSERT_EQ(l.plane.size(), QSize(c.dng.width, c.dng.height));
        EXPECT_EQ(l.plane.channelMask(0xFFFFFu), kRGBA);
        EXPECT_EQ(l.plane.pixelType(), ElementU16);
        const std::vector<uint16_t> v = rgbOf(l.plane);
        for (int k = 0; k < 8; ++k) {
            const std::array<int, 3> want = chain.developed(patches.linear[size_t(k)]);
            // The patch but for its inset.
            int worst = 0, worstGrey = 0;
            for (int y = (k / 4) * 32 + c.inset; y < (k / 4) * 32 + 32 - c.inset; ++y)
                for (int x = (k % 4) * 32 + c.inset; x < (k % 4) * 32 + 32 - c.inset; ++x) {
                    const uint16_t* px = &v[(size_t(y) * size_t(l.plane.width) + size_t(x)) * 3];
                    for (int ch = 0; ch < 3; ++ch)
                        worst = std::max(worst, std::abs(int(px[ch]) - want[size_t(ch)]));
                    worstGrey = std::max({ worstGrey, std::abs(int(px[0]) - int(px[1])), std::abs(int(px[2]) - int(px[1])) });
                }
            EXPECT_LE(worst, 65535 / 50) << "patch " << k << " want " << want[0] << ", " << want[1] << ", " << want[2];
            if (Patches::neutral(k)) {
                EXPECT_LE(worstGrey, 65535 / 256) << "neutral patch " << k;
            }
        }
    }
}

TEST(RawFormat, LinearFilesDevelopWithoutDemosaic)
{
    // Grey: one sample a pixel, developed into equal red, green and blue.
    Dng grey;
    grey.width = 40;
    grey.height = 30;
    grey.white = kWhite;
    // A dark corner gives the estimated black level.
    for (int i = 0; i < 40 * 30; ++i)
        grey.values.push_back(i % 40 < 10 && i / 40 < 10 ? 100 : 2000);
    const Loaded g = load(DngTest::writeDng(grey));
    ASSERT_TRUE(g.ok) << g.error.toStdString();
    EXPECT_EQ(g.plane.size(), QSize(40, 30));
    EXPECT_EQ(g.plane.channelMask(0xFFFFFu), kRGBA);
    const std::vector<uint16_t> gv = rgbOf(g.plane);
    EXPECT_NEAR(gv[3 * 615], gv[3 * 615 + 1], 65535 / 256);
    EXPECT_NEAR(gv[3 * 615], gv[3 * 615 + 2], 65535 / 256);
    EXPECT_GT(gv[3 * 615], 0);
    EXPECT_EQ(gv[0], 0) << "the dark corner is the black level";

    // RGB: three samples a pixel, every pixel the chain's colour.
    const Chain chain(kMatrix);
    Dng rgb;
    rgb.width = 40;
    rgb.height = 30;
    rgb.samples = 3;
    rgb.white = kWhite;
    rgb.colorMatrix1 = kMatrix;
    const std::array<double, 3> linear = { 0.3, 0.4, 0.2 };
    for (int i = 0; i < 40 * 30; ++i)
        for (double c : linear)
            rgb.values.push_back(uint16_t(i % 40 < 10 && i / 40 < 10 ? kBlack : std::lround(kBlack + c * kWhite)));
    const Loaded l = load(DngTest::writeDng(rgb));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const std::array<int, 3> want = chain.developed(linear);
    const std::vector<uint16_t> v = rgbOf(l.plane);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(v[size_t(3 * 615 + ch)], want[size_t(ch)], 65535 / 50) << ch;
}

TEST(RawFormat, ComplementaryColourMosaicDevelopsUniformly)
{
    // Green, magenta, cyan, yellow by their plane colours 1, 4, 3, 5.
    Dng d;
    d.width = 48;
    d.height = 32;
    d.cfa = { 1, 4, 3, 5 };
    d.planeColors = { 1, 4, 3, 5 };
    d.white = kWhite;
    d.colorMatrix1 = { 0.2, 0.9, 0.1, 0.8, 0.2, 0.6, 0.1, 0.7, 0.9, 0.9, 0.8, 0.05 };
    const uint16_t level[6] = { 0, 1800, 0, 1500, 1600, 2100 };
    DngTest::fillMosaic(d, [&](int x, int y, int colour) { return uint16_t(x < 6 && y < 6 ? 50 : level[colour]); });
    const Loaded l = load(DngTest::writeDng(d));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(l.plane.size(), QSize(48, 32));
    EXPECT_EQ(l.plane.channelMask(0xFFFFFu), kRGBA);
    const std::vector<uint16_t> v = rgbOf(l.plane);
    const uint16_t* first = &v[(size_t(12) * 48 + 12) * 3];
    for (int y = 12; y < 28; ++y)
        for (int x = 12; x < 44; ++x)
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_NEAR(v[(size_t(y) * 48 + size_t(x)) * 3 + size_t(ch)], first[ch], 2) << x << ", " << y;
}

TEST(RawFormat, FlipCodesOrientThePlane)
{
    // TIFF orientation as written, LibRaw's flip code for it and the EXIF orientation that the
    // flip code maps to (flip 5 gives 8, flip 4 is taken as 6).
    struct Case {
        int tiff;
        int flip;
        unsigned exif;
    };
    const Case cases[] = { { 3, 3, 3 }, { 6, 6, 6 }, { 8, 5, 8 }, { 5, 4, 6 } };
    Dng d = greyDng(48, 32);
    const Loaded upright = load(DngTest::writeDng(d));
    ASSERT_TRUE(upright.ok) << upright.error.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiff);
        d.orientation = c.tiff;
        const Loaded l = load(DngTest::writeDng(d));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(l.meta->GetSection("/EXIF")->GetValue("flip").toInt(), c.flip);
        PixelPlane want = upright.plane;
        applyOrientation(want, c.exif);
        ASSERT_EQ(l.plane.size(), want.size());
        EXPECT_EQ(rgbOf(l.plane), rgbOf(want));
    }
}

TEST(RawFormat, PixelAspectBelowOneStretchesTheShortSide)
{
    struct Case {
        int w, h;
        double aspect;
        QSize want;
    };
    const Case cases[] = {
        { 48, 32, 0.5, QSize(48, 64) }, // landscape: twice as high
        { 32, 48, 0.5, QSize(64, 48) }, // portrait: twice as wide
        { 48, 32, 2.0, QSize(48, 32) }, // not corrected
    };
    for (const Case& c : cases) {
        Dng d = greyDng(c.w, c.h);
        d.pixelAspect = c.aspect;
        const Loaded l = load(DngTest::writeDng(d));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(l.plane.size(), c.want) << c.w << " x " << c.h << " at " << c.aspect;
    }
}

namespace {
// Cancels at the tenth step of a stage of as many steps as the plane has rows: one demosaic row
// each.
class CancelInDemosaic : public ProgressData
{
public:
    explicit CancelInDemosaic(int rows) : rows(rows) {}
    int step() override
    {
        if (steps == rows && done.load() >= 9) {
            reached = true;
            cancel();
        }
        return ProgressData::step();
    }
    int rows;
    bool reached = false;
};
} // namespace

TEST(RawFormat, CancelInTheDemosaicEndsTheLoad)
{
    CancelInDemosaic progress(32);
    const Loaded l = load(DngTest::writeDng(greyDng(48, 32)), 0, &progress);
    EXPECT_TRUE(progress.reached);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QStringLiteral("Canceled by user"));
}

TEST(RawFormat, LibRawCallsOverTheTimeLimitFail)
{
    const RawLimits saved = rawLimits();
    rawLimits().timeLimitMs = 0;
    const LogLines log;
    const Loaded l = load(DngTest::writeDng(greyDng(48, 32)));
    rawLimits() = saved;
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(log.contains(QStringLiteral("LoadPlane: rawProcessor->"))) << log.all();
}

TEST(RawFormat, PreviewsAndThumbnails)
{
    CMM::registerColorEngine();
    // A 160 x 120 bitmap preview: 24-bit RGB at its own size when the side allows it.
    Dng d = greyDng(64, 48);
    d.previewWidth = 160;
    d.previewHeight = 120;
    for (int i = 0; i < 160 * 120; ++i)
        d.preview.append(char(200)).append(char(100)).append(char(50));
    {
        Device dev{ DngTest::writeDng(d) };
        FileFormatLibRaw format;
        EXPECT_EQ(format.GetThumbnailSizes(&dev.buffer), (QList<QSize>{ QSize(160, 120) }));
        QImage thumb;
        ASSERT_TRUE(format.LoadThumbnail(&dev.buffer, &thumb, 160, nullptr));
        EXPECT_EQ(thumb.size(), QSize(160, 120));
        EXPECT_EQ(thumb.pixel(10, 10), qRgb(200, 100, 50));
    }
    // A JPEG preview and orientation 6: turned in the load, not in the thumbnail load.
    QImage picture(300, 200, QImage::Format_RGB888);
    picture.fill(QColor(30, 120, 210));
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&jpeg, "JPG"));
    d.preview = jpeg.data();
    d.previewWidth = 300;
    d.previewHeight = 200;
    d.previewJpeg = true;
    d.orientation = 6;
    const Loaded l = load(DngTest::writeDng(d), 0, nullptr, true, true);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(l.thumbnail.size(), QSize(170, 256));
    Device dev{ DngTest::writeDng(d) };
    FileFormatLibRaw format;
    QImage thumb;
    ASSERT_TRUE(format.LoadThumbnail(&dev.buffer, &thumb, 256, nullptr));
    EXPECT_EQ(thumb.size(), QSize(256, 170));

    // Without a preview the thumbnail is rendered from the developed plane.
    const Loaded plain = load(DngTest::writeDng(greyDng(64, 48)), 0, nullptr, true, true);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.thumbnail.size(), QSize(256, 192));
}

TEST(RawFormat, MetadataTreeAndRawCopy)
{
    Dng d = greyDng(48, 32);
    d.make = "Maker";
    d.model = "Model 7";
    const QByteArray file = DngTest::writeDng(d);
    CMM::registerColorEngine();
    FileFormatLibRaw format;
    {
        Device dev{ file };
        MetaDataHandle none;
        ProfileHandle profile;
        EXPECT_FALSE(format.LoadMetaInfo(&dev.buffer, none, profile));
    }
    Device dev{ file };
    MetaDataHandle meta(new Qorva::Document::MetaData());
    ProfileHandle profile;
    ASSERT_TRUE(format.LoadMetaInfo(&dev.buffer, meta, profile));
    const auto& std = meta->GetSection("/STD");
    ASSERT_TRUE(std);
    EXPECT_EQ(std->GetValue("Make").toString(), QStringLiteral("Maker"));
    EXPECT_EQ(std->GetValue("Width").toInt(), 48);
    EXPECT_TRUE(std->HasValue("DateTime"));
    EXPECT_FALSE(std->GetValue("DateTime").isValid());
    EXPECT_TRUE(meta->GetSection("/XMP")->GetValue("XMLPacket").toString().isEmpty());
    EXPECT_EQ(meta->GetSection("/GPS")->GetValue("gpsparsed").toInt(), 0);
    EXPECT_TRUE(meta->GetSection("/TMP/FILTER_Raw"));
    EXPECT_EQ(meta->GetSection("/EXIF")->GetValue("dng_version").toUInt(), 0x01040000u);

    // The linear copy is kept only with the keep-raw-data flag.
    const LogLines log;
    const Loaded plain = load(file);
    ASSERT_TRUE(plain.ok);
    EXPECT_TRUE(log.contains(QStringLiteral("LoadPlane: without raw-data")));
    EXPECT_FALSE(plain.meta->GetSection("/TMP/FILTER_Raw")->HasValue("rawData"));
    const Loaded kept = load(file, FileFormatLibRaw::KeepRawData);
    ASSERT_TRUE(kept.ok);
    const QVariant raw = kept.meta->GetSection("/TMP/FILTER_Raw")->GetValue("rawData");
    ASSERT_EQ(raw.userType(), pixelPlaneMetaTypeId());
    const PixelPlane& copy = *static_cast<const PixelPlane*>(raw.constData());
    EXPECT_EQ(copy.size(), QSize(48, 32));
    EXPECT_EQ(copy.pixelType(), ElementFloat);
    EXPECT_EQ(copy.channelMask(0xFFFFFu), kRGBA);
}

TEST(RawFormat, GpsTimestampKeyKeepsItsBlank)
{
    std::vector<uint16_t> values;
    auto p = RawTest::unpacked("RGBG", 3, 0x94949494u, 4, 4, values);
    p->imgdata.other.parsed_gps.gpstimestamp[0] = 12;
    p->imgdata.other.parsed_gps.gpstimestamp[2] = 30.5f;
    const auto root = ContainerNode::Create();
    LoadCameraMetadata(*root, *p);
    ASSERT_EQ(root->containers.size(), 5u);
    QByteArrayList names;
    for (const auto& c : root->containers)
        names << c->name;
    EXPECT_EQ(names, (QByteArrayList{ "TMP", "STD", "XMP", "GPS", "EXIF" }));
    const auto gps = root->GetContainer("GPS");
    const auto stamp = gps->GetContainer("gpstimestamp ");
    EXPECT_EQ(stamp->name, QByteArray("gpstimestamp "));
    EXPECT_EQ(stamp->GetData("Deg")->GetValue(0).toFloat(), 12.0f);
    EXPECT_EQ(stamp->GetData("sec")->GetValue(0).toFloat(), 30.5f);
    EXPECT_EQ(gps->GetContainer("gpstimestamp")->name, QByteArray()) << "no key without the blank";
    const auto lens = root->GetContainer("TMP")->GetContainer("LensInfo");
    EXPECT_EQ(lens->containers.size(), 3u);
    EXPECT_EQ(lens->GetContainer("makernotes")->data.size(), 34u);
}

TEST(RawFormat, ImageInformationFromLibRawsDevelopment)
{
    CMM::registerColorEngine();
    Device dev{ DngTest::writeDng(greyDng(48, 32)) };
    FileFormatLibRaw format;
    ImageInfo info;
    ASSERT_TRUE(format.GetImageInfo(&dev.buffer, info));
    EXPECT_EQ(info.width, 48);
    EXPECT_EQ(info.height, 32);
    EXPECT_EQ(info.bitsPerChannel, 8);
    EXPECT_EQ(info.colorModel, 2);
}

TEST(RawFormat, BitmapPreviewRowsAreCopiedOnlyWhenTheRecordHoldsThemAll)
{
    struct Case {
        const char* what;
        int format, colors;
        unsigned width, height, length;
        QSize want; // invalid: no image
    };
    const Case cases[] = {
        { "RGB, all rows present", LIBRAW_THUMBNAIL_BITMAP, 3, 16, 12, 16 * 12 * 3, QSize(16, 12) },
        { "grey, all rows present", LIBRAW_THUMBNAIL_BITMAP, 1, 16, 12, 16 * 12, QSize(16, 12) },
        { "RGB, one byte short", LIBRAW_THUMBNAIL_BITMAP, 3, 16, 12, 16 * 12 * 3 - 1, QSize() },
        { "rows beyond the length", LIBRAW_THUMBNAIL_BITMAP, 3, 60000, 60000, 16 * 12 * 3, QSize() },
        { "two colours", LIBRAW_THUMBNAIL_BITMAP, 2, 16, 12, 16 * 12 * 3, QSize() },
        { "16-bit bitmap", LIBRAW_THUMBNAIL_BITMAP16, 3, 16, 12, 16 * 12 * 3, QSize() },
        { "JPEG of junk bytes", LIBRAW_THUMBNAIL_JPEG, 3, 16, 12, 16 * 12 * 3, QSize() },
    };
    std::vector<char> bytes(16 * 12 * 3, char(77));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibRaw p(0);
        libraw_thumbnail_t& t = p.imgdata.thumbnail;
        t.tformat = LibRaw_thumbnail_formats(c.format);
        t.tcolors = c.colors;
        t.twidth = ushort(std::min(c.width, 65535u));
        t.theight = ushort(std::min(c.height, 65535u));
        t.tlength = c.length;
        t.thumb = bytes.data();
        const LogLines log;
        const QImage image = RawThumbnailPixels(p);
        t.thumb = nullptr; // the bytes are the test's, not LibRaw's to free
        if (c.want.isValid())
            EXPECT_EQ(image.size(), c.want);
        else
            EXPECT_TRUE(image.isNull());
        if (c.format == LIBRAW_THUMBNAIL_BITMAP16) {
            EXPECT_TRUE(log.contains(QStringLiteral("Unexpected thumbnail format: LIBRAW_THUMBNAIL_BITMAP16")))
                << log.all();
        }
    }
}

TEST(RawFormat, EmbeddedProfileIsThePlanesAndNoneOtherwise)
{
    CMM::registerColorEngine();
    const CMM::cProfile::ptr_t srgb = CMM::createSRGBProfile();
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    ASSERT_TRUE(srgb->save(&bytes));
    Dng d = greyDng(48, 32);
    d.iccProfile = bytes.data();
    for (bool embedded : { true, false }) {
        SCOPED_TRACE(embedded);
        if (!embedded)
            d.iccProfile.clear();
        Device dev{ DngTest::writeDng(d) };
        FileFormatLibRaw format;
        PixelPlane plane;
        ProfileHandle profile;
        MetaDataHandle none; // no metadata: nothing is merged, the plane is still developed
        ASSERT_TRUE(format.LoadPlane(&dev.buffer, plane, profile, none, nullptr, nullptr));
        EXPECT_EQ(plane.size(), QSize(48, 32));
        EXPECT_EQ(bool(profile), embedded);
        EXPECT_EQ(bool(plane.profile), embedded);
        if (embedded) {
            EXPECT_EQ(profile->description(), srgb->description());
        }
    }
}

namespace {
// The bytes of the first directory's entry of that tag, for patching: (offset of its count, of its
// value).
std::pair<int, int> entryOf(const QByteArray& file, uint16_t tag)
{
    const auto u16 = [&](int at) { return int(uchar(file[at])) | int(uchar(file[at + 1])) << 8; };
    const int ifd = u16(4) | u16(6) << 16;
    for (int i = 0; i < u16(ifd); ++i) {
        const int entry = ifd + 2 + i * 12;
        if (u16(entry) == tag)
            return { entry + 4, entry + 8 };
    }
    return { -1, -1 };
}

void put32(QByteArray& file, int at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        file[at + k] = char((v >> (8 * k)) & 0xFF);
}
} // namespace

TEST(RawFormat, DirectoriesLibRawWouldMisreadAreRefusedFirst)
{
    const QByteArray sound = DngTest::writeDng(greyDng(48, 32));
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> patch;
        bool accepted;
    };
    const Case cases[] = {
        { "as written", [](QByteArray&) {}, true },
        { "strip sizes counting more than the file",
          [](QByteArray& f) { put32(f, entryOf(f, 279).first, 16645888); }, false },
        { "pattern without its repeat size", [](QByteArray& f) { f[entryOf(f, 33421).first - 4] = char(0x6E); },
          false },
        { "pattern of more cells than its size",
          [](QByteArray& f) { f[entryOf(f, 33421).second] = 3; }, false },
        { "first directory beyond the file", [](QByteArray& f) { put32(f, 4, uint32_t(f.size() + 100)); }, false },
        { "directory chain back to itself",
          [](QByteArray& f) {
              const int ifd = int(uchar(f[4])) | int(uchar(f[5])) << 8;
              const int count = int(uchar(f[ifd])) | int(uchar(f[ifd + 1])) << 8;
              put32(f, ifd + 2 + count * 12, uint32_t(ifd));
          },
          true },
        { "not a TIFF layout", [](QByteArray& f) { f[0] = 'X'; }, true },
        // Another magic number after the byte-order mark: LibRaw still parses the directories,
        // so a pattern without its size is refused, but other faults are left to it.
        { "other magic, pattern without its repeat size",
          [](QByteArray& f) {
              f[2] = 40;
              f[entryOf(f, 33421).first - 4] = char(0x6E);
          },
          false },
        { "other magic, strip sizes counting more than the file",
          [](QByteArray& f) {
              f[2] = 40;
              put32(f, entryOf(f, 279).first, 16645888);
          },
          true },
        { "other magic, first directory beyond the file",
          [](QByteArray& f) {
              f[2] = 40;
              put32(f, 4, uint32_t(f.size() + 100));
          },
          true },
    };
    for (const Case& c : cases) {
        QByteArray file = sound;
        c.patch(file);
        EXPECT_EQ(RawContainerSound(file), c.accepted) << c.what;
    }
    // Through the format: refused as not a camera file, without LibRaw reading it.
    QByteArray bad = sound;
    cases[1].patch(bad);
    const Loaded l = load(bad);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QStringLiteral("Bad File Format"));
}

TEST(RawFormat, RegistryOpensACameraFileByItsExtension)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.dng"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(DngTest::writeDng(greyDng(48, 32)));
    file.close();
    FileFormatManager registry;
    registry.SetSilent(true);
    PixelPlane plane;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    ASSERT_TRUE(registry.Load(path, plane, meta, nullptr, nullptr)) << registry.LastError().toStdString();
    EXPECT_EQ(plane.size(), QSize(48, 32));
    EXPECT_EQ(plane.pixelType(), ElementU16);
    EXPECT_TRUE(meta->GetSection("/TMP/FILTER_Raw"));
}

TEST(RawFormat, LimitsRefuseALargeRawAreaBeforeItIsUnpacked)
{
    // A 1200 x 800 mosaic: 1.8 MB of raw values, 960,000 pixels.
    const QByteArray file = DngTest::writeDng(greyDng(1200, 800));
    struct Case {
        const char* what;
        qint64 maxPixels;
        unsigned maxRawMemoryMb;
        const char* line;
    };
    const Case cases[] = {
        { "pixel limit", 500000, 2048, "LoadPlane: raw size 1200 x 800 is above the pixel limit" },
        { "LibRaw's memory limit", qint64(1) << 30, 1, "LoadPlane: rawProcessor->unpack: " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RawLimits saved = rawLimits();
        rawLimits().maxPixels = c.maxPixels;
        rawLimits().maxRawMemoryMb = c.maxRawMemoryMb;
        const LogLines log;
        const Loaded l = load(file);
        rawLimits() = saved;
        EXPECT_FALSE(l.ok);
        EXPECT_TRUE(log.contains(QLatin1String(c.line))) << log.all();
    }
    EXPECT_TRUE(load(file).ok) << "within the usual limits";
}
