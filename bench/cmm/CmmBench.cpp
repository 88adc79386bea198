// Megapixels per second of three transforms on a 6000 x 4000 image, single-threaded, beside Little CMS
// doing the same transform between the same profile bytes:
//   8-bit RGB -> RGB matrix-shaper (built-in sRGB -> Adobe RGB compatible profile)
//   float RGB -> RGB matrix-shaper (same profiles)
//   8-bit RGB -> CMYK lookup tables (built-in sRGB -> built-in CMYK)
#include "cmm/cInternalProcessing.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using namespace Qorva::CMM;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr size_t kPixels = size_t(kWidth) * kHeight;

QByteArray bytesOf(cProfile& p)
{
    QBuffer b;
    p.save(&b);
    return b.data();
}

template <class F>
double bestSeconds(F&& f)
{
    double best = 1e30;
    for (int run = 0; run < 2; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

template <class T>
std::vector<T> randomImage(int channels)
{
    std::vector<T> img(kPixels * size_t(channels));
    std::mt19937 rng(7);
    for (auto& v : img) {
        if constexpr (std::is_same_v<T, float>)
            v = float(rng() % 65536) / 65535.0f;
        else
            v = T(rng() % 256);
    }
    return img;
}

void report(const char* name, double ours, double peer)
{
    const double mp = double(kPixels) / 1e6;
    std::printf("%-34s  engine %8.1f MP/s   lcms2 %8.1f MP/s   ratio %.2f\n", name, mp / ours, mp / peer, peer / ours);
}

template <class In, class Out>
void compare(const char* name, cProfile& input, cProfile& output, uint32_t inFmt, uint32_t outFmt, int inChannels,
    int outChannels, cmsUInt32Number lcmsIn, cmsUInt32Number lcmsOut)
{
    const std::vector<In> src = randomImage<In>(inChannels);
    std::vector<Out> dst(kPixels * size_t(outChannels));
    const cXForm t(&input, inFmt, &output, outFmt, 1, 0, nullptr, 3);
    if (!t.isValid()) {
        std::printf("%s: engine transform not valid\n", name);
        return;
    }
    const cInternalProcessing processing(&t, inFmt, outFmt);
    const double ours = bestSeconds([&] { processing.process(src.data(), dst.data(), int(kPixels)); });

    const QByteArray inBytes = bytesOf(input), outBytes = bytesOf(output);
    cmsHPROFILE hIn = cmsOpenProfileFromMem(inBytes.constData(), cmsUInt32Number(inBytes.size()));
    cmsHPROFILE hOut = cmsOpenProfileFromMem(outBytes.constData(), cmsUInt32Number(outBytes.size()));
    cmsHTRANSFORM peer = cmsCreateTransform(hIn, lcmsIn, hOut, lcmsOut, INTENT_RELATIVE_COLORIMETRIC, 0);
    const double theirs = bestSeconds([&] { cmsDoTransform(peer, src.data(), dst.data(), cmsUInt32Number(kPixels)); });
    cmsDeleteTransform(peer);
    cmsCloseProfile(hIn);
    cmsCloseProfile(hOut);
    report(name, ours, theirs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cProfile::ptr_t srgb = createSRGBProfile();
    cProfile::ptr_t adobe(new cProfile);
    const QString adobePath = QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    if (!adobe->load(adobePath)) {
        std::printf("cannot read %s (package icc-profiles-free)\n", qPrintable(adobePath));
        return 1;
    }
    cProfile::ptr_t cmyk = createCMYKProfile();
    std::printf("6000 x 4000 pixels, one thread, best of two runs; ratio = engine speed / lcms2 speed\n");
    compare<uint8_t, uint8_t>("8-bit RGB -> RGB (matrix-shaper)", *srgb, *adobe, 0x60019, 0x60019, 3, 3, TYPE_RGB_8, TYPE_RGB_8);
    compare<float, float>("float RGB -> RGB (matrix-shaper)", *srgb, *adobe, 0x60018, 0x60018, 3, 3, TYPE_RGB_FLT, TYPE_RGB_FLT);
    compare<uint8_t, uint8_t>("8-bit RGB -> CMYK (lookup tables)", *srgb, *cmyk, 0x60019, 0x80021, 3, 4, TYPE_RGB_8, TYPE_CMYK_8);
    return 0;
}
