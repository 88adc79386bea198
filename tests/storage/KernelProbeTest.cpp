// Each functor family really enters its SSE2 kernel, the member of its type combination, on a piece
// the guard admits, and none on a piece it refuses or below the processor level: a probe on the
// kernel slots records every entry a guard runs.
#include "storage/core/CpuLevel.h"
#include "storage/functors/DataProcessing2.h"
#include "storage/functors/DataProcessing3.h"
#include "storage/functors/DataProcessing4.h"
#include "storage/functors/SimdKernelSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Qorva::DataStorage;

namespace {

using Entry = void (*)();
std::vector<Entry> entered;

void record(Entry e) { entered.push_back(e); }

struct Probe
{
    Probe()
    {
        entered.clear();
        simdEntryProbe().store(&record);
    }
    ~Probe() { simdEntryProbe().store(nullptr); }
};

template <class Slot>
Entry entryOf(Slot slot)
{
    return reinterpret_cast<Entry>(slot);
}

constexpr int Types[] = {ElementU8, ElementU16, ElementFloat};

// Sources and destination of 2 rows, 64 elements apart, zero-filled (any values serve the probe).
struct Piece
{
    alignas(64) unsigned char dst[64 * 2 * 4] = {};
    alignas(64) unsigned char a[64 * 2 * 4] = {};
    alignas(64) unsigned char b[64 * 2 * 4] = {};
    alignas(64) unsigned char c[64 * 2 * 4] = {};
};

std::string combo(std::initializer_list<int> types)
{
    std::string s;
    for (int t : types)
        s += std::to_string(t) + " ";
    return s;
}

template <int D, int A, int B, int C>
void expectEveryFamily(const int size[2], bool admitted)
{
    Piece p;
    const auto expect = [&](std::vector<Entry> want, const std::string& what) {
        if (!admitted)
            want.clear();
        EXPECT_EQ(entered, want) << what << combo({D, A, B, C}) << "width " << size[0];
    };
    {
        Probe probe;
        createInvert(D, A)->process2(p.dst, p.a, size, 0);
        expect({entryOf(KernelSlots::invert<D, A>)}, "invert ");
    }
    {
        Probe probe;
        createMul(D, A, B)->process3(p.dst, p.a, p.b, size, 0);
        expect({entryOf(KernelSlots::mul<D, A, B>)}, "mul ");
    }
    {
        DataProcessingPtr ipol = createIpol(D, A, B);
        ipol->setOpacity(0.37f);
        Probe probe;
        ipol->process3(p.dst, p.a, p.b, size, 0);
        expect({entryOf(KernelSlots::ipolFactor<combineTypes(A, B), D, A, B>)}, "ipol ");
    }
    {
        DataProcessingPtr blend = createAlphaBlend(D, A, B);
        blend->setOpacity(0.5f);
        Probe probe;
        blend->process3(p.dst, p.a, p.b, size, 0); // general case
        expect({entryOf(KernelSlots::alphaBlend<D, A, B>)}, "alpha blend ");
    }
    {
        DataProcessingPtr blend = createAlphaBlend(D, A, B);
        blend->analyse2(nullptr, nullptr); // opacity 1, both vary: the union
        Probe probe;
        blend->process3(p.dst, p.a, p.b, size, 0);
        expect({entryOf(KernelSlots::alphaUnion<D, A, B>)}, "alpha union ");
    }
    {
        DataProcessingPtr blend = createAlphaBlend(D, A, B);
        blend->setOpacity(0.5f);
        blend->analyse2(p.a, nullptr); // A uniform 0, B varies: B scaled
        Probe probe;
        blend->process3(p.dst, p.a, p.b, size, 0);
        expect({entryOf(KernelSlots::scale<D, B>)}, "alpha scale ");
    }
    {
        Probe probe;
        createMul3(D, A, B, C)->process4(p.dst, p.a, p.b, p.c, size, 0);
        expect({entryOf(KernelSlots::mul3<D, A, B, C>)}, "mul3 ");
    }
    {
        DataProcessingPtr mix = createIpol3(D, A, B, C);
        mix->analyse3(nullptr, nullptr, nullptr); // full opacity, mask varies
        Probe probe;
        mix->process4(p.dst, p.a, p.b, p.c, size, 0);
        expect({entryOf(KernelSlots::ipolMask<D, A, B, C>)}, "ipol3 mask ");
    }
    {
        DataProcessingPtr mix = createIpol3(D, A, B, C);
        mix->setOpacity(0.61f);
        mix->analyse3(nullptr, nullptr, nullptr);
        Probe probe;
        mix->process4(p.dst, p.a, p.b, p.c, size, 0);
        expect({entryOf(KernelSlots::ipolMaskFactor<D, A, B, C>)}, "ipol3 mask and opacity ");
    }
}

template <std::size_t... I>
void everyCombination(const int size[2], bool admitted, std::index_sequence<I...>)
{
    // I enumerates the 81 combinations of four type codes.
    (expectEveryFamily<Types[I / 27], Types[I / 9 % 3], Types[I / 3 % 3], Types[I % 3]>(size, admitted), ...);
}

struct LevelLimit
{
    explicit LevelLimit(int level) : saved(cpuLevelRef()) { cpuLevelRef() = level; }
    ~LevelLimit() { cpuLevelRef() = saved; }
    int saved;
};

} // namespace

TEST(KernelProbe, EveryFamilyEntersItsKernelOnAdmittedPieces)
{
    if (cpuLevel() < 1)
        GTEST_SKIP() << "no SSE2 on this processor";
    const int wide[2] = {16, 2};
    everyCombination(wide, true, std::make_index_sequence<81>());
    const int widest[2] = {64, 2};
    everyCombination(widest, true, std::make_index_sequence<81>());
}

TEST(KernelProbe, RefusedPiecesAndTheScalarLevelEnterNoKernel)
{
    for (int w : {1, 15, 17}) {
        const int size[2] = {w, 2};
        everyCombination(size, false, std::make_index_sequence<81>());
    }
    LevelLimit scalar(0);
    const int wide[2] = {16, 2};
    everyCombination(wide, false, std::make_index_sequence<81>());
}
