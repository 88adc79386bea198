// Whole-width pieces may go to the SSE2 kernels, one-element pieces always take the scalar loops.
// For integer element types both paths must give the same elements.
#include "storage/core/CpuLevel.h"
#include "storage/functors/DataProcessing2.h"
#include "storage/functors/DataProcessing3.h"
#include "storage/functors/DataProcessing4.h"

#include "FunctorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using namespace Qorva::DataStorage;
using namespace FunctorTest;

namespace {

constexpr int Rows = 2;
constexpr int Width = 32;

struct Planes
{
    std::vector<std::vector<unsigned char>> src;
    std::vector<unsigned char> wide, narrow;
};

// Sources of 2 rows (64 elements apart) of random integer elements.
Planes randomPlanes(const std::vector<int>& types, unsigned seed)
{
    std::mt19937 rng(seed);
    Planes p;
    for (std::size_t i = 1; i < types.size(); ++i) {
        p.src.emplace_back(64 * Rows * 4);
        for (int k = 0; k < 64 * Rows; ++k)
            storeValue(types[i], &p.src.back()[std::size_t(k * elementBytes(types[i]))],
                       double(rng() % (types[i] == -1 ? 256 : 65536)));
    }
    p.wide.assign(64 * Rows * 4, 0);
    p.narrow.assign(64 * Rows * 4, 0);
    return p;
}

void call(BaseDataProcessing& f, unsigned char* dst, const std::vector<const unsigned char*>& s, const int size[2])
{
    if (s.size() == 1)
        f.process2(dst, s[0], size, 0);
    else if (s.size() == 2)
        f.process3(dst, s[0], s[1], size, 0);
    else
        f.process4(dst, s[0], s[1], s[2], size, 0);
}

// Runs f over the piece once whole and once element by element; prepare() runs before each call.
void expectSameBothWays(BaseDataProcessing& f, const std::vector<int>& types, const std::function<void()>& prepare,
                        const std::string& what)
{
    Planes p = randomPlanes(types, 7);
    std::vector<const unsigned char*> s;
    for (auto& v : p.src)
        s.push_back(v.data());
    const int size[2] = {Width, Rows};
    prepare();
    call(f, p.wide.data(), s, size);
    const int one[2] = {1, 1};
    for (int r = 0; r < Rows; ++r)
        for (int i = 0; i < Width; ++i) {
            std::vector<const unsigned char*> at;
            for (std::size_t k = 0; k < s.size(); ++k)
                at.push_back(s[k] + (r * 64 + i) * elementBytes(types[k + 1]));
            prepare();
            call(f, p.narrow.data() + (r * 64 + i) * elementBytes(types[0]), at, one);
        }
    const int e = elementBytes(types[0]);
    for (int r = 0; r < Rows; ++r)
        for (int i = 0; i < Width; ++i)
            ASSERT_EQ(loadValue(types[0], &p.wide[std::size_t((r * 64 + i) * e)]),
                      loadValue(types[0], &p.narrow[std::size_t((r * 64 + i) * e)]))
                << what << " at " << i << "," << r;
}

std::string name(const std::vector<int>& t)
{
    std::string s;
    for (int c : t)
        s += std::string(typeName(c)) + " ";
    return s;
}

} // namespace

TEST(KernelPaths, IntegerTypesAgreeWithTheScalarLoops)
{
    const std::vector<int> ints{-1, -2};
    for (int d : ints)
        for (int a : ints) {
            expectSameBothWays(*createInvert(d, a), {d, a}, [] {}, "invert " + name({d, a}));
            for (int b : ints) {
                const std::vector<int> t3{d, a, b};
                expectSameBothWays(*createMul(d, a, b), t3, [] {}, "mul " + name(t3));
                DataProcessingPtr ipol = createIpol(d, a, b);
                ipol->setOpacity(0.37f);
                expectSameBothWays(*ipol, t3, [] {}, "ipol " + name(t3));
                for (int m : ints) {
                    const std::vector<int> t4{d, a, b, m};
                    expectSameBothWays(*createMul3(d, a, b, m), t4, [] {}, "mul3 " + name(t4));
                    DataProcessingPtr mix = createIpol3(d, a, b, m);
                    expectSameBothWays(*mix, t4, [&] { mix->analyse3(nullptr, nullptr, nullptr); },
                                       "ipol3 mask case " + name(t4));
                    mix->setOpacity(0.61f);
                    expectSameBothWays(*mix, t4, [&] { mix->analyse3(nullptr, nullptr, nullptr); },
                                       "ipol3 general case " + name(t4));
                }
            }
        }
}

namespace {
int guardCalls = 0;
void countingKernel(const int*)
{
    ++guardCalls;
}
} // namespace

TEST(KernelPaths, GuardRefusesNarrowOrOddWidths)
{
    void (*kernel)(const int*) = &countingKernel;
    guardCalls = 0;
    for (int w : {1, 15, 17, 24}) {
        const int size[2] = {w, 4};
        EXPECT_FALSE(simdGuard(kernel, size)) << w;
    }
    const int size16[2] = {16, 1};
    const int size4096[2] = {4096, 1};
    const int sizeEmpty[2] = {32, 0};
    void (*none)(const int*) = nullptr;
    EXPECT_FALSE(simdGuard(none, size16)) << "no kernel in the build";
    const bool allowed = cpuLevel() >= 1;
    EXPECT_EQ(simdGuard(kernel, size16), allowed);
    EXPECT_EQ(simdGuard(kernel, size4096), allowed);
    EXPECT_EQ(simdGuard(kernel, sizeEmpty), allowed) << "the height is not tested";
    EXPECT_EQ(guardCalls, allowed ? 3 : 0);
}
