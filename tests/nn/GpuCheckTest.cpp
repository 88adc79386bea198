#include "nn/GpuCheck.h"

#include "NNTestSupport.h"

#include <gtest/gtest.h>

using namespace Qorva::NN;

namespace {

constexpr std::uint64_t GiB = std::uint64_t(1) << 30;

GpuAdapter adapter(const char* name, double gibibytes, std::uint32_t flags = 0)
{
    GpuAdapter a;
    a.description = name;
    a.dedicatedVideoMemory = static_cast<std::uint64_t>(gibibytes * static_cast<double>(GiB));
    a.flags = flags;
    return a;
}

} // namespace

TEST(GpuCheck, NoAdapterOnThisPlatform)
{
    const NNTest::LogCapture log;
    EXPECT_TRUE(checkDirectX12());
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"check GPU(s)...\n", "GPU: unsupported\n"}));
    EXPECT_EQ(adapterMemory(), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
}

TEST(GpuCheck, WholeGigabytesToTheNearest)
{
    const struct
    {
        double gibibytes;
        std::int64_t want;
    } cases[] = {{2.5, 3}, {2.49, 2}, {3.4, 3}, {3.5, 4}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(bytesToGB(static_cast<std::int64_t>(c.gibibytes * static_cast<double>(GiB))), c.want) << c.gibibytes;
}

TEST(GpuCheck, AdaptersAreTestedOnlyWithEnoughMemory)
{
    std::vector<std::string> tested;
    const auto device = [&](const GpuAdapter& a) {
        tested.push_back(a.description);
        return a.description != "Broken";
    };
    const NNTest::LogCapture log;
    GpuAdapter unreadable;
    unreadable.descriptionRead = false;
    unreadable.descriptionResult = -2005270526;
    const std::vector<GpuAdapter> adapters = {adapter("Small", 2.0),  adapter("Large", 4.0), adapter("Soft", 8.0, 2),
                                              adapter("Broken", 6.0, 1), unreadable,          adapter("Half", 2.5)};
    EXPECT_FALSE(checkAdapters(adapters, device));
    EXPECT_EQ(tested, (std::vector<std::string>{"Large", "Broken", "Half"}));
    EXPECT_TRUE(log.has("Check #0 Small [2 GB] flags: [None]\n"));
    EXPECT_TRUE(log.has("Check #2 Soft [8 GB] flags: [Software]\n"));
    EXPECT_TRUE(log.has("DX12 check passed: #1 Large [4 GB]\n"));
    EXPECT_TRUE(log.has("DX12 check FAILED: #3 Broken [6 GB]\n"));
    EXPECT_TRUE(log.has("DXGI GetDesc1 failed for adapter #4, hr = -2005270526\n"));
    EXPECT_TRUE(log.has("GPU: supported\n"));

    EXPECT_TRUE(checkAdapters({adapter("Small", 2.0), adapter("Soft", 8.0, 2)}, device)) << "no adapter passed";
}

TEST(GpuCheck, OnlyTheFirstSixteenAdapters)
{
    std::vector<GpuAdapter> adapters(16, adapter("Small", 1.0));
    adapters.push_back(adapter("Seventeenth", 8.0));
    int tests = 0;
    EXPECT_TRUE(checkAdapters(adapters, [&](const GpuAdapter&) { return ++tests, true; }));
    EXPECT_EQ(tests, 0);
}

TEST(GpuCheck, FlagTexts)
{
    EXPECT_STREQ(adapterFlagsText(3), "[Remote,Software]");
    EXPECT_STREQ(adapterFlagsText(4), "*unexpected*");
}
