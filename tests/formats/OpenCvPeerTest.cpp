// Our PNG files decode in OpenCV (a peer built on another PNG decoder) to the pixels we wrote:
// every written layout, interlaced or not. Built only where OpenCV is installed.
#include "FormatTestUtil.h"

#include "formats/png/FileFormatPNG.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

namespace {

using namespace FormatTest;

TEST(OpenCvPeer, DecodesOurPngsToTheSamePixels)
{
    appStore();
    FileFormatPNG png;
    struct Case
    {
        unsigned mask;
        int type;
        bool interlaced;
    };
    const Case cases[] = {{GrayLayout, -1, false}, {GrayLayout | AlphaBit, -1, true}, {RGBLayout, -1, true},
                          {RGBLayout | AlphaBit, -1, false}, {GrayLayout, -2, true}, {RGBLayout, -2, false},
                          {RGBLayout | AlphaBit, -2, true}};
    for (const Case& c : cases) {
        const PixelFormat format(c.mask, c.type);
        const int w = 23, h = 17, n = w * h * format.count;
        PixelPlane plane;
        if (c.type == -2) {
            std::vector<quint16> v(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                v[size_t(i)] = quint16(i * 2654435761u >> 9);
            plane = makePlane<quint16>(c.mask, c.type, w, h, v);
        } else {
            std::vector<quint8> v(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                v[size_t(i)] = quint8(i * 37 + i / 7);
            plane = makePlane<quint8>(c.mask, c.type, w, h, v);
        }
        const QByteArray file = saveBytes(png, plane, [&](FileSaveOptionsBase& o) {
            static_cast<FileSaveOptionsPNG&>(o).interlaced = c.interlaced;
        });
        const std::vector<uchar> bytes(file.begin(), file.end());
        const cv::Mat decoded = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
        ASSERT_FALSE(decoded.empty());
        // OpenCV widens grey with alpha to blue, green, red, alpha.
        const bool greyAlpha = format.count == 2;
        const int cvCount = greyAlpha ? 4 : format.count;
        ASSERT_EQ(decoded.channels(), cvCount);
        ASSERT_EQ(decoded.depth(), c.type == -2 ? CV_16U : CV_8U);
        const std::vector<quint16> want16 = c.type == -2 ? pixelsOf<quint16>(plane, c.mask) : std::vector<quint16>();
        const std::vector<quint8> want8 = c.type == -1 ? pixelsOf<quint8>(plane, c.mask) : std::vector<quint8>();
        // OpenCV orders colour channels blue, green, red (then alpha).
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < format.count; ++k) {
                    const int cvk = greyAlpha ? (k == 0 ? 1 : 3) : (format.count >= 3 && k < 3) ? 2 - k : k;
                    const size_t i = size_t((y * w + x) * format.count + k);
                    const int got = c.type == -2 ? decoded.ptr<quint16>(y)[x * cvCount + cvk]
                                                 : decoded.ptr<quint8>(y)[x * cvCount + cvk];
                    const int want = c.type == -2 ? int(want16[i]) : int(want8[i]);
                    ASSERT_EQ(got, want) << "mask " << c.mask << " type " << c.type << " at " << x << "," << y;
                }
    }
}

} // namespace
