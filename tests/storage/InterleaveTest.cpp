#include "storage/core/CpuLevel.h"
#include "storage/core/Interleave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace Qorva::DataStorage;

namespace {

struct LevelScope
{
    explicit LevelScope(int level) : saved(cpuLevelRef()) { cpuLevelRef() = level; }
    ~LevelScope() { cpuLevelRef() = saved; }
    int saved;
};

template <typename E>
class Interleave : public ::testing::Test
{
};
using ElementTypes = ::testing::Types<std::uint8_t, std::uint16_t, float, double>;
TYPED_TEST_SUITE(Interleave, ElementTypes);

// Planes of random bytes and a run buffer, each starting offset bytes into its storage (any
// alignment), with guard bytes after the last element.
struct Buffers
{
    static constexpr int Guard = 19;
    std::vector<std::vector<unsigned char>> planeStore;
    std::vector<unsigned char> runStore;
    std::vector<unsigned char*> planes;
    unsigned char* run = nullptr;

    Buffers(int channels, int count, int size, int offset, std::mt19937& rng)
    {
        planeStore.resize(std::size_t(channels));
        for (int c = 0; c < channels; ++c) {
            auto& s = planeStore[std::size_t(c)];
            s.resize(std::size_t(offset + c + count * size + Guard));
            for (auto& b : s)
                b = std::uint8_t(rng());
            planes.push_back(s.data() + offset + c);
        }
        runStore.resize(std::size_t(offset + count * channels * size + Guard));
        for (auto& b : runStore)
            b = std::uint8_t(rng());
        run = runStore.data() + offset;
    }
};

} // namespace

// Every element lands where the layout says, by both paths, for odd counts, starts of any
// alignment and two to five channels; the bytes around the run and the planes stay.
TYPED_TEST(Interleave, MatchesTheLayoutOnBothPaths)
{
    constexpr int S = int(sizeof(TypeParam));
    std::mt19937 rng(5);
    for (int level : {1, 0}) {
        LevelScope scope(level);
        for (int channels : {2, 3, 4, 5})
            for (int count : {0, 1, 7, 15, 16, 17, 33, 64, 100})
                for (int offset : {0, 1, 3}) {
                    SCOPED_TRACE(testing::Message() << "level " << level << ", channels " << channels << ", count "
                                                    << count << ", offset " << offset);
                    Buffers b(channels, count, S, offset, rng);
                    const std::vector<unsigned char> runBefore = b.runStore;
                    const std::vector<const unsigned char*> from(b.planes.begin(), b.planes.end());
                    interleaveElements<TypeParam>(b.run, from.data(), channels, count);
                    for (int i = 0; i < count; ++i)
                        for (int c = 0; c < channels; ++c)
                            ASSERT_EQ(std::memcmp(b.run + (std::size_t(i) * channels + c) * S,
                                                  b.planes[std::size_t(c)] + std::size_t(i) * S, S),
                                      0)
                                << "element " << i << " of plane " << c;
                    const std::size_t used = std::size_t(offset + count * channels * S);
                    EXPECT_EQ(std::memcmp(b.runStore.data(), runBefore.data(), std::size_t(offset)), 0);
                    EXPECT_EQ(std::memcmp(b.runStore.data() + used, runBefore.data() + used, Buffers::Guard), 0);

                    // Back into fresh planes.
                    Buffers back(channels, count, S, offset + 1, rng);
                    const auto before = back.planeStore;
                    deinterleaveElements<TypeParam>(back.planes.data(), b.run, channels, count);
                    for (int c = 0; c < channels; ++c) {
                        const auto& store = back.planeStore[std::size_t(c)];
                        const std::size_t start = std::size_t(offset + 1 + c);
                        ASSERT_EQ(std::memcmp(store.data() + start, b.planes[std::size_t(c)], std::size_t(count * S)),
                                  0)
                            << "plane " << c;
                        EXPECT_EQ(std::memcmp(store.data(), before[std::size_t(c)].data(), start), 0);
                        EXPECT_EQ(std::memcmp(store.data() + start + std::size_t(count * S),
                                              before[std::size_t(c)].data() + start + std::size_t(count * S),
                                              Buffers::Guard),
                                  0);
                    }
                }
    }
}
