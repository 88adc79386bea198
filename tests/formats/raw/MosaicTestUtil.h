#pragma once
// Mosaic planes for the demosaic tests: each pixel carries only its own colour of colour(x, y);
// the other two channels hold junk the demosaic must overwrite.
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "storage/image/PixelPlane.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace MosaicTest {

constexpr unsigned kRGB = (1u << 2) | (1u << 3) | (1u << 4);

// The colour of (x, y): an 8 x 2 pattern of 16 bytes, or a 6 x 6 one of 36.
inline int patternColour(const QByteArray& pat, int x, int y)
{
    return pat.size() == 36 ? pat[(y % 6) * 6 + (x % 6)] : pat[(y % 8) * 2 + (x % 2)];
}

// colourAt(x, y) gives the pattern colour of a pixel, colour(x, y) its three channel values.
template <class ColourAt, class Colour>
Qorva::DataStorage::PixelPlane mosaicOf(int w, int h, ColourAt colourAt, Colour colour)
{
    using namespace Qorva::DataStorage;
    PixelPlane p(kRGB, ElementFloat, QSize(w, h), Qorva::CMM::ProfilePtr());
    std::vector<float> data(size_t(w) * size_t(h) * 3, 7.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = colourAt(x, y);
            data[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = colour(x, y)[c];
        }
    p.setData(p.bounds(), data.data(), unsigned(w) * 12u, PixelFormat(kRGB, ElementFloat));
    return p;
}

template <class Colour>
Qorva::DataStorage::PixelPlane mosaic(int w, int h, const QByteArray& pat, Colour colour)
{
    return mosaicOf(w, h, [&](int x, int y) { return patternColour(pat, x, y); }, colour);
}

inline std::vector<float> pixels(const Qorva::DataStorage::PixelPlane& p)
{
    using namespace Qorva::DataStorage;
    std::vector<float> v(size_t(p.size().width()) * size_t(p.size().height()) * 3);
    p.getData(p.bounds(), v.data(), unsigned(p.size().width()) * 12u, PixelFormat(kRGB, ElementFloat));
    return v;
}

// A smooth colour ramp over the plane.
inline const float* ramp(int x, int y)
{
    static thread_local float c[3];
    c[0] = 0.2f + 0.004f * float(x);
    c[1] = 0.3f + 0.003f * float(y);
    c[2] = 0.5f + 0.002f * float(x + y);
    return c;
}

// Every channel of every pixel at least `border` pixels inside the plane is within tol of the ramp.
inline void expectRamp(const Qorva::DataStorage::PixelPlane& p, int border, float tol)
{
    const int w = p.size().width(), h = p.size().height();
    const std::vector<float> v = pixels(p);
    for (int y = border; y < h - border; ++y)
        for (int x = border; x < w - border; ++x)
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(v[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(k)], ramp(x, y)[k], tol) << x << "," << y;
}

} // namespace MosaicTest
