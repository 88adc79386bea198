// Planes convert between gray, RGB, CMYK and Lab through the colour engine once it is registered
// with pixel storage.
#include "AppStore.h"
#include "cmm/CMMProcessing.h"
#include "cmm/CmmHooks.h"
#include "cmm/cManagerCMM_Profile.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Qorva::CMM;
using namespace Qorva::DataStorage;

namespace {

// Before any plane holds a profile, so that every reference goes through the engine's counts.
const bool engineFirst = (TestSupport::appStore(), registerColorEngine(), true);

struct Side {
    unsigned mask;
    int type;
    const char* profile; // null: the plane has none (the working profile of its model)
};

// Seeded pixels of a layout, in valid ranges for every element type.
std::vector<uint8_t> pixels(const PixelFormat& f, int count)
{
    std::vector<uint8_t> bytes(size_t(f.bytesPerPixel) * size_t(count));
    std::mt19937 random(f.channelMask());
    for (int i = 0; i < count * f.count; ++i) {
        const int type = f.commonType;
        uint8_t* at = bytes.data() + size_t(i) * size_t(elementSizeOf(type));
        if (type == ElementFloat) {
            const float v = std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
            std::memcpy(at, &v, 4);
        } else if (type == ElementU16) {
            const uint16_t v = uint16_t(random());
            std::memcpy(at, &v, 2);
        } else {
            *at = uint8_t(random());
        }
    }
    return bytes;
}

cProfile::ptr_t named(const char* name)
{
    return name ? cManagerCMM_Profile::instance()->getProfile(QLatin1String(name)) : cProfile::ptr_t();
}

} // namespace

TEST(PlaneConversion, BetweenGrayRgbCmykAndLab)
{
    ASSERT_TRUE(engineFirst);
    const Side sides[] = {
        { 0x2, ElementU8, "*Gray_2.2" },
        { 0x1c, ElementU16, "*sRGB" },
        { 0x1e0, ElementU8, "*CMYK" },
        { 0xe00, ElementFloat, "*LabD65" },
        { 0x1c, ElementFloat, nullptr },
    };
    const QSize size(65, 65); // crosses a tile edge
    const RectT<int> all { 0, 0, 65, 65 };
    const int n = 65 * 65;
    for (const Side& from : sides)
        for (const Side& to : sides) {
            const char* fromName = from.profile ? from.profile : "*sRGB";
            const char* toName = to.profile ? to.profile : "*sRGB";
            if (from.mask == to.mask && QByteArray(fromName) == toName)
                continue; // no colour conversion: the working RGB profile is "*sRGB"
            const PixelFormat inFormat(from.mask, from.type), outFormat(to.mask, to.type);
            PixelPlane src(from.mask, from.type, size, ProfilePtr(named(from.profile).get()));
            PixelPlane dst(to.mask, to.type, size, ProfilePtr(named(to.profile).get()));
            const std::vector<uint8_t> in = pixels(inFormat, n);
            src.setData(all, in.data(), 0, inFormat);
            dst.convertRect(src, all, { 0, 0 });

            std::vector<uint8_t> got(size_t(outFormat.bytesPerPixel) * n), want(got.size());
            dst.getData(all, got.data(), 0, outFormat);
            const auto direct = getCMMProcessing(inFormat, named(from.profile), outFormat, named(to.profile), {});
            ASSERT_TRUE(direct) << from.mask << " -> " << to.mask;
            direct->process(in.data(), want.data(), n);
            EXPECT_EQ(got, want) << std::hex << from.mask << " (" << (from.profile ? from.profile : "working") << ") -> "
                                 << to.mask << " (" << (to.profile ? to.profile : "working") << ")";
        }
}

TEST(PlaneConversion, ColoursAsTheProfilesSayAndAlphaCarried)
{
    const QSize size(3, 1);
    const RectT<int> all { 0, 0, 3, 1 };
    const PixelFormat rgba(0x201cu, ElementU8);
    PixelPlane src(0x201cu, ElementU8, size, ProfilePtr(named("*sRGB").get()));
    const uint8_t in[] = { 255, 255, 255, 10, 0, 0, 0, 20, 255, 0, 0, 30 };
    src.setData(all, in, 0, rgba);

    PixelPlane lab(0x2e00u, ElementFloat, size, ProfilePtr(named("*LabD65").get()));
    lab.convertRect(src, all, { 0, 0 });
    float out[12];
    lab.getData(all, out, 0, PixelFormat(0x2e00u, ElementFloat));
    EXPECT_NEAR(out[0], 1.0f, 0.01f) << "white: L 100";
    EXPECT_NEAR(out[1], 128 / 255.0f, 0.01f);
    EXPECT_NEAR(out[4], 0.0f, 0.01f) << "black: L 0";
    EXPECT_GT(out[9], 0.6f) << "red: a well above neutral";
    EXPECT_NEAR(out[3], 10 / 255.0f, 1e-6f) << "alpha copied beside the colours";
    EXPECT_NEAR(out[11], 30 / 255.0f, 1e-6f);

    PixelPlane gray(0x2u, ElementU8, size, ProfilePtr());
    gray.convertRect(src, all, { 0, 0 });
    uint8_t g[3];
    gray.getData(all, g, 0, PixelFormat(0x2u, ElementU8));
    EXPECT_GE(g[0], 250);
    EXPECT_LE(g[1], 5);
}
