// Our TIFF codecs beside their peers: the LZW, PackBits, Deflate and CCITT files of the Go image
// test data (BSD licence, Debian golang-golang-x-image-dev) decode to libtiff's pixels and to their
// PNG twins; strips written by tiffcp (Debian libtiff-tools) decode here; libtiff decodes the LZW,
// PackBits and Deflate strips written here; the raw CCITT streams of the same package decode to
// their PNG twin.
#include "CodecTestSupport.h"

#include "formats/tiff/TiffCodec.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstring>
#include <memory>
#include <random>

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;
using namespace CodecTest;

namespace {

const QString kGoData = QStringLiteral("/usr/share/gocode/src/golang.org/x/image/testdata/");
const QString kGoCcitt = QStringLiteral("/usr/share/gocode/src/golang.org/x/image/ccitt/testdata/");

struct TiffCloser
{
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr openTiff(const QString& path, const char* mode = "r")
{
    TIFFSetWarningHandler(nullptr);
    return TiffPtr(TIFFOpen(QFile::encodeName(path).constData(), mode));
}

template <typename T>
T field(TIFF* t, ttag_t tag, T fallback)
{
    T v = fallback;
    if (!TIFFGetField(t, tag, &v))
        return fallback;
    return v;
}

struct Decoded
{
    int width = 0, height = 0, spp = 1, bps = 1, photometric = 0;
    qint64 rowBytes = 0;
    std::vector<quint8> ours, theirs;
};

// Undoes horizontal differencing (Predictor 2) of 8- and 16-bit chunky rows in place.
void undoPredictor(quint8* row, int width, int spp, int bps)
{
    if (bps == 8) {
        for (int i = spp; i < width * spp; ++i)
            row[i] = quint8(row[i] + row[i - spp]);
    } else if (bps == 16) {
        auto* p = reinterpret_cast<quint16*>(row);
        for (int i = spp; i < width * spp; ++i)
            p[i] = quint16(p[i] + p[i - spp]);
    }
}

// Every strip or tile of the first directory, decoded by our codecs (from the raw bytes libtiff
// hands over) and by libtiff, both laid out as whole image rows.
Decoded decodeBoth(const QString& path)
{
    Decoded d;
    auto t = openTiff(path);
    EXPECT_TRUE(t) << path.toStdString();
    if (!t)
        return d;
    TIFF* tif = t.get();
    d.width = int(field<uint32_t>(tif, TIFFTAG_IMAGEWIDTH, 0));
    d.height = int(field<uint32_t>(tif, TIFFTAG_IMAGELENGTH, 0));
    d.spp = field<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    d.bps = field<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
    d.photometric = field<uint16_t>(tif, TIFFTAG_PHOTOMETRIC, 0);
    const int compression = field<uint16_t>(tif, TIFFTAG_COMPRESSION, 1);
    const int predictor = field<uint16_t>(tif, TIFFTAG_PREDICTOR, 1);
    const bool tiled = TIFFIsTiled(tif);
    const int tw = tiled ? int(field<uint32_t>(tif, TIFFTAG_TILEWIDTH, 0)) : d.width;
    const int tl = tiled ? int(field<uint32_t>(tif, TIFFTAG_TILELENGTH, 0))
                         : int(field<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(d.height)));
    d.rowBytes = (qint64(d.width) * d.spp * d.bps + 7) / 8;
    const qint64 unitRowBytes = (qint64(tw) * d.spp * d.bps + 7) / 8;
    d.ours.assign(size_t(d.rowBytes * d.height), 0);
    d.theirs.assign(size_t(d.rowBytes * d.height), 0);
    if (compression == COMPRESSION_JPEG)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);

    QByteArray jpegTables;
    {
        uint32_t n = 0;
        void* p = nullptr;
        if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &n, &p) && n > 0)
            jpegTables = QByteArray(static_cast<const char*>(p), int(n));
    }
    const int units = tiled ? int(TIFFNumberOfTiles(tif)) : int(TIFFNumberOfStrips(tif));
    const int across = tiled ? (d.width + tw - 1) / tw : 1;
    const int outRowBytes = compression == COMPRESSION_JPEG && d.photometric == PHOTOMETRIC_YCBCR
                                ? tw * 3
                                : int(unitRowBytes);
    for (int u = 0; u < units; ++u) {
        uint64_t* byteCounts = nullptr;
        TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &byteCounts);
        const tmsize_t rawSize = tmsize_t(byteCounts[u]);
        QByteArray raw(int(rawSize), 0);
        if (tiled)
            TIFFReadRawTile(tif, uint32_t(u), raw.data(), rawSize);
        else
            TIFFReadRawStrip(tif, uint32_t(u), raw.data(), rawSize);
        TiffStream s(raw, TIFFIsBigEndian(tif) ? 0x4D4D : 0x4949);
        s.tiff.imageWidth = d.width;
        s.tiff.imageLength = d.height;
        s.tiff.rowsPerStrip = tl;
        s.tiff.tiled = tiled;
        s.tiff.tileWidth = tw;
        s.tiff.tileLength = tl;
        s.tiff.samplesPerPixel = d.spp;
        s.tiff.bitsPerSample = d.bps;
        s.tiff.photometric = d.photometric;
        s.tiff.compression = compression;
        s.tiff.fillOrder = field<uint16_t>(tif, TIFFTAG_FILLORDER, 1);
        s.tiff.t4Options = field<uint32_t>(tif, TIFFTAG_GROUP3OPTIONS, 0);
        uint16_t subH = 1, subV = 1;
        if (compression == COMPRESSION_JPEG && d.photometric == PHOTOMETRIC_YCBCR)
            TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &subH, &subV);
        s.tiff.ycbcrSubH = subH;
        s.tiff.ycbcrSubV = subV;
        s.tiff.jpegTables = jpegTables;
        auto codec = makeTiffReadCodec(&s.tiff);
        codec->Begin();
        const int rowsHere = tiled ? tl : std::min(tl, d.height - u * tl);
        std::vector<quint8> unit(size_t(outRowBytes) * size_t(tl), 0);
        if (tiled)
            EXPECT_EQ(codec->ReadBytes(unit.data(), int(unit.size())), int(unit.size())) << u;
        else
            for (int r = 0; r < rowsHere; ++r)
                EXPECT_EQ(codec->ReadBytes(unit.data() + size_t(r) * outRowBytes, outRowBytes), outRowBytes) << r;
        std::vector<quint8> peer(size_t(tiled ? TIFFTileSize(tif) : TIFFStripSize(tif)), 0);
        if (tiled)
            TIFFReadEncodedTile(tif, uint32_t(u), peer.data(), tmsize_t(peer.size()));
        else
            TIFFReadEncodedStrip(tif, uint32_t(u), peer.data(), tmsize_t(peer.size()));
        // libtiff has undone the predictor; ours is the reader's business.
        if (predictor == 2)
            for (int r = 0; r < tl; ++r)
                undoPredictor(unit.data() + size_t(r) * outRowBytes, tw, d.spp, d.bps);
        const int x0 = (u % across) * tw, y0 = (u / across) * tl;
        for (int r = 0; r < rowsHere && y0 + r < d.height; ++r) {
            const qint64 bytes = std::min<qint64>(outRowBytes, d.rowBytes - qint64(x0) * d.spp * d.bps / 8);
            const size_t at = size_t((y0 + r) * d.rowBytes + qint64(x0) * d.spp * d.bps / 8);
            std::memcpy(d.ours.data() + at, unit.data() + size_t(r) * outRowBytes, size_t(bytes));
            std::memcpy(d.theirs.data() + at, peer.data() + size_t(r) * outRowBytes, size_t(bytes));
        }
    }
    return d;
}

// Grey or RGB pixel values of decoded rows (bilevel by its photometric), beside a PNG twin.
int mismatchesWithTwin(const Decoded& d, const QString& png, bool invert = false)
{
    QImage twin(png);
    EXPECT_FALSE(twin.isNull()) << png.toStdString();
    twin = twin.convertToFormat(QImage::Format_RGB32);
    int bad = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const quint8* row = d.ours.data() + size_t(y) * size_t(d.rowBytes);
            const QRgb want = twin.pixel(x, y);
            if (d.bps == 1) {
                const bool bit = row[x >> 3] & (0x80 >> (x & 7));
                const bool white = (d.photometric == PHOTOMETRIC_MINISWHITE) ? !bit : bit;
                bad += (qGray(want) > 127) != (white != invert);
            } else {
                const quint8* px = row + size_t(x) * size_t(d.spp);
                bad += qRed(want) != px[0] || qGreen(want) != px[1] || qBlue(want) != px[2];
            }
        }
    return bad;
}

QString outputDir()
{
    const QString dir = QStringLiteral(QORVA_TEST_OUTPUT_DIR "/codecs");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

TEST(TiffPeers, GoTestFilesDecodeLikeLibtiffAndTheirTwins)
{
    struct Case { const char* file; const char* twin; };
    const Case cases[] = {
        {"blue-purple-pink.lzwcompressed.tiff", "blue-purple-pink.png"},
        {"bw-deflate.tiff", "bw-gopher.png"},
        {"bw-packbits.tiff", "bw-gopher.png"},
        {"bw-gopher_ccittGroup3.tiff", "bw-gopher.png"},
        {"bw-gopher_ccittGroup4.tiff", "bw-gopher.png"},
        {"bw-uncompressed.tiff", "bw-gopher.png"},
        {"video-001.tiff", "video-001.png"},
        {"video-001-strip-64.tiff", "video-001.png"},
        {"video-001-tile-64x64.tiff", "video-001.png"},
        {"video-001-uncompressed.tiff", "video-001.png"},
    };
    for (const Case& c : cases) {
        const Decoded d = decodeBoth(kGoData + c.file);
        ASSERT_GT(d.width, 0) << c.file;
        EXPECT_EQ(d.ours, d.theirs) << c.file;
        EXPECT_EQ(mismatchesWithTwin(d, kGoData + c.twin), 0) << c.file;
    }
}

TEST(TiffPeers, RawCcittStreamsDecodeToTheirTwin)
{
    struct Case { const char* file; int compression; bool invert; int rows; };
    const Case cases[] = {
        {"bw-gopher.ccitt_group3", 3, false, 55},
        {"bw-gopher-inverted.ccitt_group3", 3, true, 55},
        {"bw-gopher.ccitt_group4", 4, false, 55},
        {"bw-gopher-inverted.ccitt_group4", 4, true, 55},
    };
    for (const Case& c : cases) {
        QFile f(kGoCcitt + c.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        TiffStream s(f.readAll());
        s.strips(153, 55, 1, 1);
        s.tiff.compression = c.compression;
        auto codec = makeTiffReadCodec(&s.tiff);
        codec->Begin();
        Decoded d;
        d.width = 153;
        d.height = 55;
        d.rowBytes = 20;
        d.photometric = PHOTOMETRIC_MINISWHITE;
        d.ours.assign(20 * 55, 0);
        int rows = 0;
        for (int r = 0; r < 55; ++r)
            rows += codec->ReadBytes(d.ours.data() + 20 * r, 20) / 20;
        EXPECT_EQ(rows, c.rows) << c.file;
        EXPECT_EQ(mismatchesWithTwin(d, kGoCcitt + "bw-gopher.png", c.invert), 0) << c.file;
    }
}

TEST(TiffPeers, CcittStreamsCutShortKeepTheRowsBeforeTheCut)
{
    struct Case { const char* file; int compression; int cut; };
    // The "truncated0" files lack only their end marks; the cut ones stop inside a row.
    const Case cases[] = {{"bw-gopher-truncated0.ccitt_group3", 3, 0}, {"bw-gopher-truncated0.ccitt_group4", 4, 0},
                          {"bw-gopher.ccitt_group3", 3, 200}, {"bw-gopher.ccitt_group4", 4, 100}};
    QImage twin(kGoCcitt + "bw-gopher.png");
    for (const Case& c : cases) {
        QFile f(kGoCcitt + c.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        QByteArray data = f.readAll();
        if (c.cut)
            data.truncate(c.cut);
        TiffStream s(data);
        s.strips(153, 55, 1, 1);
        s.tiff.compression = c.compression;
        auto codec = makeTiffReadCodec(&s.tiff);
        codec->Begin();
        Decoded d;
        d.width = 153;
        d.rowBytes = 20;
        d.photometric = PHOTOMETRIC_MINISWHITE;
        d.ours.assign(20 * 55, 0);
        const int got = codec->ReadBytes(d.ours.data(), int(d.ours.size()));
        EXPECT_EQ(got % 20, 0) << c.file;
        if (c.cut) {
            EXPECT_GT(got, 0) << c.file;
            EXPECT_LT(got, 20 * 55) << c.file;
        } else {
            EXPECT_EQ(got, 20 * 55) << c.file;
        }
        d.height = got / 20;
        EXPECT_EQ(mismatchesWithTwin(d, kGoCcitt + "bw-gopher.png"), 0) << c.file;
    }
}

TEST(TiffPeers, StripsWrittenByTiffcpDecodeHere)
{
    const QString tiffcp = QStandardPaths::findExecutable(QStringLiteral("tiffcp"));
    if (tiffcp.isEmpty())
        GTEST_SKIP() << "tiffcp (libtiff-tools) is not installed";
    struct Case { QString source; QStringList options; QString twin; bool exact; };
    const QString rgb = kGoData + "video-001-uncompressed.tiff";
    const QString bw = kGoData + "bw-uncompressed.tiff";
    const Case cases[] = {
        {rgb, {"-c", "lzw", "-r", "16"}, "video-001.png", true},
        {rgb, {"-c", "lzw:2", "-r", "16"}, "video-001.png", true},
        {rgb, {"-c", "packbits", "-r", "7"}, "video-001.png", true},
        {rgb, {"-c", "zip", "-r", "40"}, "video-001.png", true},
        {rgb, {"-c", "zip", "-t", "-w", "32", "-l", "48"}, "video-001.png", true},
        {bw, {"-c", "g3", "-r", "20"}, "bw-gopher.png", true},
        {bw, {"-c", "g3:2d", "-r", "20"}, "bw-gopher.png", true},
        {bw, {"-c", "g4"}, "bw-gopher.png", true},
        {bw, {"-c", "g4", "-f", "lsb2msb"}, "bw-gopher.png", true},
        {bw, {"-c", "g3", "-f", "lsb2msb", "-r", "9"}, "bw-gopher.png", true},
        {rgb, {"-c", "jpeg", "-r", "16"}, "video-001.png", false},
        {rgb, {"-c", "jpeg:r", "-r", "16"}, "video-001.png", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString out = outputDir() + QStringLiteral("/tiffcp-%1.tiff").arg(n++);
        QFile::remove(out);
        ASSERT_EQ(QProcess::execute(tiffcp, c.options + QStringList{c.source, out}), 0) << c.options.join(' ').toStdString();
        const std::string why = c.options.join(' ').toStdString();
        SCOPED_TRACE(why);
        const Decoded d = decodeBoth(out);
        if (c.exact) {
            EXPECT_EQ(d.ours, d.theirs) << why;
            EXPECT_EQ(mismatchesWithTwin(d, kGoData + c.twin), 0) << why;
        } else {
            // Our float transform beside libjpeg's integer one; where chroma is subsampled, our
            // replication beside libjpeg's smoothed upsampling differs at colour edges, so the
            // mean difference is held tight and single values loosely.
            ASSERT_EQ(d.ours.size(), d.theirs.size()) << why;
            int worst = 0;
            double sum = 0;
            for (size_t i = 0; i < d.ours.size(); ++i) {
                const int diff = std::abs(int(d.ours[i]) - int(d.theirs[i]));
                worst = std::max(worst, diff);
                sum += diff;
            }
            const bool subsampled = c.options[1] == "jpeg";
            EXPECT_LE(worst, subsampled ? 64 : 6) << why;
            EXPECT_LT(sum / double(d.ours.size()), subsampled ? 2.0 : 1.0) << why;
        }
    }
}

TEST(TiffPeers, LibtiffDecodesStripsWrittenHere)
{
    const int width = 97, height = 61, spp = 3, rps = 13;
    std::mt19937 rng(7);
    std::vector<quint8> image(size_t(width) * spp * height);
    int v = 0;
    for (auto& b : image) {
        if (rng() % 4 == 0)
            v = int(rng() % 256);
        b = quint8(v);
    }
    for (int compression : {COMPRESSION_LZW, COMPRESSION_PACKBITS, COMPRESSION_ADOBE_DEFLATE}) {
        for (const char* mode : {"wl", "wb"}) {
            const QString path = outputDir() + QStringLiteral("/ours-%1-%2.tiff").arg(compression).arg(mode);
            {
                auto t = openTiff(path, mode);
                ASSERT_TRUE(t);
                TIFF* tif = t.get();
                TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
                TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
                TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
                TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
                TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
                TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rps);
                TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
                for (int strip = 0; strip * rps < height; ++strip) {
                    TiffStream s({}, mode[1] == 'b' ? 0x4D4D : 0x4949);
                    s.strips(width, rps, spp, 8);
                    auto codec = makeTiffWriteCodec(&s.tiff, compression, 0);
                    codec->BeginStrip(std::min(rps, height - strip * rps));
                    for (int r = strip * rps; r < std::min(height, (strip + 1) * rps); ++r)
                        codec->WriteBytes(image.data() + size_t(r) * width * spp, width * spp);
                    codec->Finish();
                    QByteArray raw = s.written();
                    TIFFWriteRawStrip(tif, uint32_t(strip), raw.data(), raw.size());
                }
            }
            auto t = openTiff(path);
            ASSERT_TRUE(t);
            std::vector<quint8> back(image.size());
            const tmsize_t stripSize = TIFFStripSize(t.get());
            for (int strip = 0; strip * rps < height; ++strip)
                ASSERT_GT(TIFFReadEncodedStrip(t.get(), uint32_t(strip), back.data() + size_t(strip) * size_t(stripSize), -1), 0)
                    << compression << mode;
            EXPECT_EQ(back, image) << compression << mode;
        }
    }
}
