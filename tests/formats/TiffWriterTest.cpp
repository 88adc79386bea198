// The TIFF writer: every writable layout re-read equal (JPEG within a tolerance), libtiff's tools
// as outside checkers (tiffinfo reads each file without a warning, tiffcmp finds it equal to the
// plain file of the same pixels, tiffdump shows the directories), the sample conversions and the
// refused save options.
#include "FormatTestUtil.h"

#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace FormatTest;


namespace {

struct Layout
{
    quint16 order = 0x4949;
    int compression = 1;
    int division = 0;
    int planar = 1;
    unsigned colours = RGBLayout;
    int type = -1;
    bool alpha = false;
};

std::string describe(const Layout& l)
{
    return QString("%1 c%2 d%3 p%4 m%5 t%6 a%7")
        .arg(l.order == 0x4949 ? "II" : "MM")
        .arg(l.compression)
        .arg(l.division)
        .arg(l.planar)
        .arg(colorModelOfMask(l.colours))
        .arg(l.type)
        .arg(l.alpha)
        .toStdString();
}

constexpr int kW = 37;
constexpr int kH = 21;

// A smooth pattern per channel, in the element type of the layout.
PixelPlane patternPlane(const Layout& l, int w = kW, int h = kH)
{
    const unsigned mask = l.colours | (l.alpha ? AlphaBit : 0u);
    const int n = PixelFormat(mask, -1).count;
    std::vector<double> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c)
                v.push_back(double(x * 2 + y * 3 + c * 20) / 255.0);
    if (l.type == -1) {
        std::vector<quint8> e;
        for (double d : v)
            e.push_back(quint8(std::lround(d * 255)));
        return makePlane(mask, -1, w, h, e);
    }
    if (l.type == -2) {
        std::vector<quint16> e;
        for (double d : v)
            e.push_back(quint16(std::lround(d * 65535)));
        return makePlane(mask, -2, w, h, e);
    }
    std::vector<float> e;
    for (double d : v)
        e.push_back(float(d));
    return makePlane(mask, -3, w, h, e);
}

QByteArray save(const PixelPlane& plane, const Layout& l, QString* error = nullptr)
{
    appStore();
    FileFormatTiff format;
    const QByteArray bytes = saveBytes(format, plane, [&](FileSaveOptionsBase& base) {
        auto& o = dynamic_cast<FileSaveOptionsTiff&>(base);
        o.byteOrder = l.order;
        o.compression = quint16(l.compression);
        o.division = l.division;
        o.planar = quint16(l.planar);
        o.rowsPerStrip = l.compression == 7 ? 16 : 5; // JPEG strips hold whole MCU rows
        o.tileWidth = o.tileHeight = 16;
        o.quality = 95;
    });
    if (error)
        *error = format.lastError;
    return bytes;
}

std::vector<double> channelValues(const PixelPlane& plane)
{
    const unsigned mask = plane.channelMask(0x3FFFE);
    std::vector<double> out;
    if (plane.pixelType() == -1)
        for (auto v : pixelsOf<quint8>(plane, mask))
            out.push_back(v / 255.0);
    else if (plane.pixelType() == -2)
        for (auto v : pixelsOf<quint16>(plane, mask))
            out.push_back(v / 65535.0);
    else
        for (auto v : pixelsOf<float>(plane, mask))
            out.push_back(v);
    return out;
}

std::vector<Layout> allLayouts()
{
    std::vector<Layout> out;
    for (quint16 order : {quint16(0x4949), quint16(0x4D4D)})
        for (int compression : {1, 5, 7, 8, 32773})
            for (int division : {0, 1, 2})
                for (int planar : {1, 2})
                    for (unsigned colours : {GrayLayout, RGBLayout, CMYKLayout, LabLayout})
                        for (int type : {-1, -2, -3})
                            for (bool alpha : {false, true}) {
                                // JPEG takes 8-bit samples without alpha, always contiguous.
                                if (compression == 7 && (type != -1 || alpha || planar == 2))
                                    continue;
                                out.push_back({order, compression, division, planar, colours, type, alpha});
                            }
    return out;
}

TEST(TiffWriter, EveryLayoutReadsBackEqual)
{
    for (const Layout& l : allLayouts()) {
        const PixelPlane plane = patternPlane(l);
        QString error;
        const QByteArray bytes = save(plane, l, &error);
        ASSERT_FALSE(bytes.isEmpty()) << describe(l) << ": " << error.toStdString();
        FileFormatTiff format;
        PixelPlane back;
        ASSERT_TRUE(loadBytes(format, bytes, back)) << describe(l) << ": " << format.lastError.toStdString();
        ASSERT_EQ(back.size(), plane.size()) << describe(l);
        const auto want = channelValues(plane);
        auto got = channelValues(back);
        if (!l.alpha) // the reader adds an opaque alpha channel
            got = channelValues([&] {
                PixelPlane p = back;
                p.removeChannel(Qorva::DataStorage::ChannelAlpha);
                return p;
            }());
        ASSERT_EQ(got.size(), want.size()) << describe(l);
        double worst = 0, sum = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            worst = std::max(worst, std::fabs(got[i] - want[i]));
            sum += std::fabs(got[i] - want[i]);
        }
        if (l.compression == 7) {
            // Lab's signed a and b wrap inside the pattern: a few pixels at the wrap lose more.
            EXPECT_LT(worst, l.colours == LabLayout ? 0.3 : 0.2) << describe(l);
            EXPECT_LT(sum / double(want.size()), 0.02) << describe(l);
        } else if (l.type == -3 && l.colours == LabLayout) {
            // Float a and b are stored signed: shifting by 0.5 and back may lose the last bit.
            EXPECT_LT(worst, 1e-7) << describe(l);
        } else {
            EXPECT_EQ(worst, 0.0) << describe(l);
        }
    }
}

// --- libtiff's tools as outside checkers ----------------------------------------------------------

struct Tools
{
    QString tiffinfo = QStandardPaths::findExecutable("tiffinfo");
    QString tiffcmp = QStandardPaths::findExecutable("tiffcmp");
    QString tiffdump = QStandardPaths::findExecutable("tiffdump");
};

struct ToolRun
{
    int code;
    QString out;
    QString err;
};

ToolRun run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

TEST(TiffWriter, LibtiffReadsEveryLayoutWithoutWarningAndEqualToThePlainFile)
{
    const Tools tools;
    ASSERT_FALSE(tools.tiffinfo.isEmpty() || tools.tiffcmp.isEmpty()) << "libtiff-tools is a test dependency";
    QTemporaryDir dir;
    for (const Layout& l : allLayouts()) {
        // Every compression, division, planar configuration and byte order on RGB 8 bits, and
        // every model, depth and alpha choice with LZW.
        const bool rgb8 = l.colours == RGBLayout && l.type == -1 && !l.alpha;
        const bool models = l.compression == 5 && l.division == 2 && l.order == 0x4D4D && l.planar == 1;
        if (!rgb8 && !models)
            continue;
        const PixelPlane plane = patternPlane(l);
        const QString path = writeFile(dir, "file.tif", save(plane, l));
        // tiffinfo cannot show the data of subsampled JPEG tiles at all: their directory only.
        const bool jpegTiles = l.compression == 7 && l.division == 2;
        const ToolRun info = jpegTiles ? run(tools.tiffinfo, {path}) : run(tools.tiffinfo, {"-D", path});
        EXPECT_EQ(info.code, 0) << describe(l);
        EXPECT_TRUE(info.err.trimmed().isEmpty()) << describe(l) << ": " << info.err.toStdString();
        if (l.compression == 7)
            continue;
        Layout plain = l;
        plain.compression = 1;
        plain.division = 0;
        const QString plainPath = writeFile(dir, "plain.tif", save(plane, plain));
        // tiffcmp reads scanlines: tiles are compared through libtiff's striped copy of them.
        QString compared = path;
        if (l.division == 2) {
            compared = dir.filePath("strips.tif");
            QFile::remove(compared);
            ASSERT_EQ(run(QStandardPaths::findExecutable("tiffcp"), {"-s", path, compared}).code, 0);
        }
        const ToolRun cmp = run(tools.tiffcmp, {compared, plainPath});
        EXPECT_EQ(cmp.code, 0) << describe(l) << ": " << cmp.out.toStdString();
    }
}

// The two directories as tiffdump shows them: one line per tag, "Name (number) TYPE (code) count<values>".
TEST(TiffWriter, DirectoriesHoldTheirTags)
{
    const Tools tools;
    QTemporaryDir dir;
    Layout l;
    l.alpha = true;
    l.division = 1;
    const QString path = writeFile(dir, "d.tif", save(patternPlane(l), l));
    const QString dump = run(tools.tiffdump, {path}).out;
    const int second = dump.indexOf("Directory 1");
    ASSERT_GT(second, 0) << dump.toStdString();
    const QString ifd0 = dump.left(second), ifd1 = dump.mid(second);
    const char* const ifd0Tags[] = {
        "SubFileType (254) LONG (4) 1<0>", "ImageWidth (256) LONG (4) 1<37>", "ImageLength (257) LONG (4) 1<21>",
        "BitsPerSample (258) SHORT (3) 4<8 8 8 8>", "Compression (259) SHORT (3) 1<1>",
        "Photometric (262) SHORT (3) 1<2>", "Orientation (274) SHORT (3) 1<1>", "SamplesPerPixel (277) SHORT (3) 1<4>",
        "RowsPerStrip (278) LONG (4) 1<5>", "StripOffsets (273) LONG (4) 5<", "StripByteCounts (279) LONG (4) 5<740 740",
        "PlanarConfig (284) SHORT (3) 1<1>", "ResolutionUnit (296) SHORT (3) 1<2>", "ExtraSamples (338) SHORT (3) 1<1>",
        "XResolution (282) RATIONAL (5) 1<72>", "ICC Profile (34675) UNDEFINED (7)"};
    for (const char* tag : ifd0Tags)
        EXPECT_TRUE(ifd0.contains(QLatin1String(tag))) << tag << "\n" << ifd0.toStdString();
    const char* const ifd1Tags[] = {"SubFileType (254) LONG (4) 1<1>", "Compression (259) SHORT (3) 1<8>",
                                    "SamplesPerPixel (277) SHORT (3) 1<4>", "ExtraSamples (338) SHORT (3) 1<1>",
                                    "BitsPerSample (258) SHORT (3) 4<8 8 8 8>", "Photometric (262) SHORT (3) 1<2>"};
    for (const char* tag : ifd1Tags)
        EXPECT_TRUE(ifd1.contains(QLatin1String(tag))) << tag << "\n" << ifd1.toStdString();

    Layout floats;
    floats.colours = GrayLayout;
    floats.type = -3;
    const QString floatDump = run(tools.tiffdump, {writeFile(dir, "f.tif", save(patternPlane(floats), floats))}).out;
    EXPECT_TRUE(floatDump.contains("SampleFormat (339) SHORT (3) 1<3>")) << floatDump.toStdString();
    EXPECT_TRUE(floatDump.contains("BitsPerSample (258) SHORT (3) 1<32>")) << floatDump.toStdString();

    Layout jpeg;
    jpeg.compression = 7;
    const QString jpegDump = run(tools.tiffdump, {writeFile(dir, "j.tif", save(patternPlane(jpeg), jpeg))}).out;
    EXPECT_TRUE(jpegDump.contains("Photometric (262) SHORT (3) 1<6>")) << jpegDump.toStdString();
    EXPECT_TRUE(jpegDump.contains("YCbCrSubsampling (530) SHORT (3) 2<2 2>")) << jpegDump.toStdString();
    EXPECT_TRUE(jpegDump.contains("JPEGTables (347) UNDEFINED (7)")) << jpegDump.toStdString();
}

// The first strip of IFD0 as the file holds it.
QByteArray firstStrip(const QByteArray& file, int bytes)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    EXPECT_TRUE(tiff.LoadTags(ContainerNode::Create()));
    return file.mid(int(tiff.blockOffsets.at(0)), bytes);
}

TEST(TiffWriter, SamplesAreConvertedToTheFileForm)
{
    Layout lab;
    lab.colours = LabLayout;
    EXPECT_EQ(firstStrip(save(makePlane<quint8>(LabLayout, -1, 1, 1, {200, 128, 0}), lab), 3), hex("C80080"));
    lab.type = -2;
    EXPECT_EQ(firstStrip(save(makePlane<quint16>(LabLayout, -2, 1, 1, {0, 32768, 0}), lab), 6), hex("000000000080"));

    Layout gray;
    gray.colours = GrayLayout;
    gray.type = -3;
    const QByteArray f = firstStrip(save(makePlane<float>(GrayLayout, -3, 2, 1, {1.5f, -0.25f}), gray), 8);
    float v[2];
    std::memcpy(v, f.constData(), 8);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 0.0f);
}

TEST(TiffWriter, RefusedOptionsFailWithAMessage)
{
    Layout l;
    l.division = 3;
    QString error;
    EXPECT_TRUE(save(patternPlane(l), l, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    Layout jpeg16;
    jpeg16.compression = 7;
    jpeg16.type = -2;
    EXPECT_TRUE(save(patternPlane(jpeg16), jpeg16, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    Layout jpegFloat;
    jpegFloat.compression = 7;
    jpegFloat.type = -3;
    EXPECT_TRUE(save(patternPlane(jpegFloat), jpegFloat, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    Layout jpegAlpha;
    jpegAlpha.compression = 7;
    jpegAlpha.alpha = true;
    EXPECT_TRUE(save(patternPlane(jpegAlpha), jpegAlpha, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}


// Kept metadata: the descriptive tags, the resolution of "/STD" and the EXIF directory, read back
// by our reader.
TEST(TiffWriter, MetadataIsWrittenAndReadBack)
{
    const Tools tools;
    QTemporaryDir dir;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    auto& std = meta->GetOrCreateSection("/STD");
    std->SetValue("Make", QStringLiteral("Maker"));
    std->SetValue("Model", QStringLiteral("Model 7"));
    std->SetValue("Author", QStringLiteral("Someone"));
    std->SetValue("XResolution", 300.0);
    std->SetValue("YResolution", 300.0);
    std->SetValue("ResolutionUnit", 2);
    Layout l;
    appStore();
    FileFormatTiff format;
    const QByteArray bytes = saveBytes(format, patternPlane(l), [](FileSaveOptionsBase&) {}, meta);
    ASSERT_FALSE(bytes.isEmpty()) << format.lastError.toStdString();
    const QString dump = run(tools.tiffdump, {writeFile(dir, "m.tif", bytes)}).out;
    for (const char* tag : {"Make (271) ASCII (2) 6<Maker\\0>", "Artist (315) ASCII (2) 8<Someone\\0>",
                            "XResolution (282) RATIONAL (5) 1<300>", "Software (305) ASCII (2)",
                            "DateTime (306) ASCII (2) 20<", "34665 (0x8769) LONG (4) 1<"})
        EXPECT_TRUE(dump.contains(QLatin1String(tag))) << tag << "\n" << dump.toStdString();
    PixelPlane back;
    MetaDataHandle readMeta(new Qorva::Document::MetaData());
    ASSERT_TRUE(loadBytes(format, bytes, back, &readMeta));
    const auto& readStd = readMeta->GetSection("/STD");
    ASSERT_TRUE(readStd);
    EXPECT_EQ(readStd->GetValue("Make").toString(), "Maker");
    EXPECT_EQ(readStd->GetValue("Author").toString(), "Someone");
    EXPECT_EQ(readStd->GetValue("XResolution").toDouble(), 300.0);
}

} // namespace
