// JPEG and WebP files written by other programs decode as their reference libraries decode them:
// the JPEGs of Debian golang-1.19-src (src/image/testdata: progressive, subsampled, CMYK, grey,
// truncated; BSD-3-Clause) against libjpeg, the WebPs of golang-golang-x-image-dev (BSD-3-Clause)
// against libwebp.
#include "FormatTestUtil.h"

#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/webp/FileFormatWebp.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <webp/decode.h>

#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace {

using namespace FormatTest;

const QString kGoJpeg = QStringLiteral("/usr/share/go-1.19/src/image/testdata");
const QString kGoWebp = QStringLiteral("/usr/share/gocode/src/golang.org/x/image/testdata");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Reference
{
    int width = 0;
    int height = 0;
    int components = 0;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    std::vector<quint8> samples;
};

struct QuietError
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// The library's own decode with its defaults, warnings silenced.
bool referenceDecode(const QByteArray& file, Reference& out)
{
    jpeg_decompress_struct cinfo{};
    QuietError err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<QuietError*>(c->err)->jump, 1); };
    err.pub.emit_message = [](j_common_ptr, int) {};
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.constData()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.components = cinfo.output_components;
    out.space = cinfo.out_color_space;
    out.samples.assign(size_t(out.width) * size_t(out.height) * size_t(out.components), 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.samples.data() + size_t(cinfo.output_scanline) * size_t(out.width) * size_t(out.components);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

class GoJpegFiles : public ::testing::TestWithParam<const char*>
{
};

TEST_P(GoJpegFiles, DecodeAsTheLibraryDoes)
{
    const QByteArray file = readFile(kGoJpeg + QLatin1Char('/') + QLatin1String(GetParam()));
    if (file.isEmpty())
        GTEST_SKIP() << "golang-1.19-src is not installed";
    Reference want;
    ASSERT_TRUE(referenceDecode(file, want));
    FileFormatJpeg jpeg;
    PixelPlane plane;
    ASSERT_TRUE(loadBytes(jpeg, file, plane)) << qPrintable(jpeg.lastError);
    ASSERT_EQ(plane.size(), QSize(want.width, want.height));
    const unsigned mask = want.space == JCS_GRAYSCALE ? GrayLayout : want.space == JCS_CMYK ? CMYKLayout : RGBLayout;
    std::vector<quint8> got = pixelsOf<quint8>(plane, mask);
    if (want.space == JCS_CMYK)
        for (quint8& v : got)
            v = quint8(255 - v); // stored inverted, read back inverted
    EXPECT_TRUE(got == want.samples) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Files, GoJpegFiles,
                         ::testing::Values("video-001.jpeg", "video-001.progressive.jpeg",
                                           "video-001.progressive.truncated.jpeg", "video-001.q50.410.jpeg",
                                           "video-001.q50.411.progressive.jpeg", "video-001.q50.420.jpeg",
                                           "video-001.q50.422.jpeg", "video-001.q50.440.progressive.jpeg",
                                           "video-001.q50.444.jpeg", "video-001.221212.jpeg", "video-001.cmyk.jpeg",
                                           "video-001.rgb.jpeg", "video-001.separate.dc.progression.jpeg",
                                           "video-005.gray.jpeg", "video-005.gray.q50.2x2.progressive.jpeg"));

class GoWebpFiles : public ::testing::TestWithParam<const char*>
{
};

TEST_P(GoWebpFiles, DecodeAsTheLibraryDoes)
{
    const QByteArray file = readFile(kGoWebp + QLatin1Char('/') + QLatin1String(GetParam()));
    if (file.isEmpty())
        GTEST_SKIP() << "golang-golang-x-image-dev is not installed";
    int w = 0, h = 0;
    uint8_t* rgba = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()), &w, &h);
    ASSERT_TRUE(rgba);
    const std::vector<quint8> want(rgba, rgba + size_t(w) * size_t(h) * 4);
    WebPFree(rgba);
    FileFormatWebp webp;
    PixelPlane plane;
    ASSERT_TRUE(loadBytes(webp, file, plane));
    ASSERT_EQ(plane.size(), QSize(w, h));
    EXPECT_TRUE(pixelsOf<quint8>(plane, RGBLayout | AlphaBit) == want) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Files, GoWebpFiles,
                         ::testing::Values("blue-purple-pink.lossless.webp", "blue-purple-pink.lossy.webp",
                                           "gopher-doc.1bpp.lossless.webp", "gopher-doc.8bpp.lossless.webp",
                                           "tux.lossless.webp", "video-001.lossy.webp",
                                           "yellow_rose.lossy-with-alpha.webp"));

} // namespace
