// A tall plane is demosaicked in bands in parallel: the result must be the one of a single run.
#include "formats/raw/DeMosaic.h"
#include "formats/raw/DemosaicRows_p.h"
#include "formats/raw/MosaicTestUtil.h"

#include "storage/core/ProgressData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

using namespace Qorva::DataStorage;
using namespace Qorva::Document::FileFormat;
using namespace MosaicTest;

TEST(DemosaicBands, BandedResultEqualsOneRun)
{
    struct Case {
        const char* what;
        QByteArray pattern;
        void (*method)(PixelPlane&, const QByteArray&, ProgressData*);
    };
    const Case cases[] = {
        { "Bayer", QByteArray::fromHex("00010102000101020001010200010102"), DeMosaicBayer },
        { "6 x 6",
          QByteArray::fromHex("010100010102010102010100020001000201010102010100010100010102000201020001"),
          DeMosaicXTrans },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Noisy values over 1000 rows (three bands or more and a short last one), 70 columns (a partial
        // tile).
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        std::vector<float> noise(70 * 1000 * 3);
        for (float& v : noise)
            v = value(random);
        const auto colour = [&](int x, int y) { return &noise[(size_t(y) * 70 + size_t(x)) * 3]; };
        PixelPlane banded = mosaic(70, 1000, c.pattern, colour);
        PixelPlane whole = banded;
        struct Counting : ProgressData
        {
            int step() override
            {
                ++rows;
                return ProgressData::step();
            }
            void add(int n) override
            {
                rows += n;
                ProgressData::add(n);
            }
            std::atomic<int> rows{ 0 };
        } progress;
        c.method(banded, c.pattern, &progress);
        EXPECT_EQ(progress.rows.load(), 1000) << "one step a row";
        const int saved = Demosaic::bandRows();
        Demosaic::bandRows() = 1 << 30;
        c.method(whole, c.pattern, nullptr);
        Demosaic::bandRows() = saved;
        const std::vector<float> a = pixels(banded), b = pixels(whole);
        int firstRow = -1, lastRow = -1;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                if (firstRow < 0)
                    firstRow = int(i / 210);
                lastRow = int(i / 210);
            }
        EXPECT_EQ(firstRow, -1) << "rows " << firstRow << " to " << lastRow << " differ";
        EXPECT_FALSE(pixels(whole) == pixels(mosaic(70, 1000, c.pattern, colour))) << "the demosaic ran";
    }
}

TEST(DemosaicBands, CancelStopsTheBandsAndSaysSo)
{
    const QByteArray bayer = QByteArray::fromHex("00010102000101020001010200010102");
    PixelPlane plane = mosaic(70, 1000, bayer, [](int, int) { return ramp(1, 1); });
    ProgressData progress;
    progress.cancel();
    try {
        DeMosaicBayer(plane, bayer, &progress);
        FAIL() << "no error";
    } catch (const Qorva::Document::FileFormat::FileFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Canceled by user"));
    }
}
