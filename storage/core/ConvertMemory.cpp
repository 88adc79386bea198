#include "storage/core/ConvertMemory.h"

#include "storage/core/CpuLevel.h"
#include "storage/core/ElementTraits.h"
#include "storage/functors/simd/SimdKernels.h"
#include "storage/core/StorageLog.h"

#include <cstdint>
#include <cstring>

namespace Qorva::DataStorage {

namespace Simd {

ConvertKernel convertKernelFor(int dstType, int srcType)
{
    struct Slot { int dst, src; ConvertKernel kernel; };
    static constexpr Slot kernels[] = {
        {ElementU8, ElementU16, &convertU16ToU8},     {ElementU8, ElementFloat, &convertFloatToU8},
        {ElementU16, ElementU8, &convertU8ToU16},     {ElementU16, ElementFloat, &convertFloatToU16},
        {ElementFloat, ElementU8, &convertU8ToFloat}, {ElementFloat, ElementU16, &convertU16ToFloat},
    };
    for (const Slot& s : kernels)
        if (s.dst == dstType && s.src == srcType)
            return s.kernel;
    return nullptr;
}

} // namespace Simd

namespace {

template <typename E>
E load(const unsigned char* p)
{
    E v;
    std::memcpy(&v, p, sizeof(E));
    return v;
}

template <typename E>
void store(unsigned char* p, E v)
{
    std::memcpy(p, &v, sizeof(E));
}

// Scalar rule over a run or a strided block; sources and destinations need no alignment.
template <typename D, typename S>
void convertScalar(unsigned char* dst, const unsigned char* src, int width, int rows, std::ptrdiff_t dstStep,
                   std::ptrdiff_t srcStep, std::ptrdiff_t dstRowStride, std::ptrdiff_t srcRowStride)
{
    for (int r = 0; r < rows; ++r) {
        unsigned char* d = dst + r * dstRowStride;
        const unsigned char* s = src + r * srcRowStride;
        for (int i = 0; i < width; ++i, d += dstStep, s += srcStep)
            store<D>(d, convertElement<D>(load<S>(s)));
    }
}

// One packed run: the bulk converter where there is one and the level allows, the scalar rule for the rest.
template <typename D, typename S>
void convertRun(unsigned char* dst, const unsigned char* src, int count)
{
    int done = 0;
    if (count >= 16) {
        if (Simd::ConvertKernel kernel = Simd::convertKernelFor(ElementTraits<D>::code, ElementTraits<S>::code);
            kernel && cpuLevel() >= 1)
            done = kernel(count, dst, src);
    }
    convertScalar<D, S>(dst + std::ptrdiff_t(done) * sizeof(D), src + std::ptrdiff_t(done) * sizeof(S), count - done,
                        1, sizeof(D), sizeof(S), 0, 0);
}

// Calls f(ElementTag<D>, ElementTag<S>) for a pair of standard types; false otherwise.
template <typename F>
bool dispatchPair(int dstType, int srcType, F&& f)
{
    bool found = false;
    dispatchElementType(srcType, [&](auto s) {
        dispatchElementType(dstType, [&](auto d) {
            f(d, s);
            found = true;
        });
    });
    return found;
}

bool refuse(int dstType, int srcType)
{
    qCCritical(logCategoryDs, "can't convert memory for src type: %d, dst type: %d\n", srcType, dstType);
    return false;
}

void copyStrided(unsigned char* dst, const unsigned char* src, int size, int width, int rows, std::ptrdiff_t dstStep,
                 std::ptrdiff_t srcStep, std::ptrdiff_t dstRowStride, std::ptrdiff_t srcRowStride)
{
    if (dstStep == size && srcStep == size) {
        const std::size_t rowBytes = std::size_t(width) * std::size_t(size);
        if (dstRowStride == srcRowStride && std::size_t(dstRowStride) == rowBytes) {
            std::memcpy(dst, src, rowBytes * std::size_t(rows));
            return;
        }
        for (int r = 0; r < rows; ++r)
            std::memcpy(dst + r * dstRowStride, src + r * srcRowStride, rowBytes);
        return;
    }
    auto elementLoop = [&](auto word) {
        using W = decltype(word);
        for (int r = 0; r < rows; ++r) {
            unsigned char* d = dst + r * dstRowStride;
            const unsigned char* s = src + r * srcRowStride;
            for (int i = 0; i < width; ++i, d += dstStep, s += srcStep)
                store<W>(d, load<W>(s));
        }
    };
    switch (size) {
    case 1: elementLoop(std::uint8_t{}); break;
    case 2: elementLoop(std::uint16_t{}); break;
    case 4: elementLoop(std::uint32_t{}); break;
    case 8: elementLoop(std::uint64_t{}); break;
    default:
        for (int r = 0; r < rows; ++r) {
            unsigned char* d = dst + r * dstRowStride;
            const unsigned char* s = src + r * srcRowStride;
            for (int i = 0; i < width; ++i, d += dstStep, s += srcStep)
                std::memcpy(d, s, std::size_t(size));
        }
        break;
    }
}

} // namespace

bool convertMemory(void* dst, const void* src, int dstType, int srcType, int count)
{
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    if (dstType == srcType && elementSizeOf(srcType) > 0) {
        if (count > 0)
            std::memcpy(d, s, std::size_t(count) * std::size_t(elementSizeOf(srcType)));
        return true;
    }
    const bool ok = dispatchPair(dstType, srcType, [&](auto dt, auto st) {
        using D = typename decltype(dt)::type;
        using S = typename decltype(st)::type;
        if (count > 0)
            convertRun<D, S>(d, s, count);
    });
    return ok || refuse(dstType, srcType);
}

bool convertMemoryStrided(void* dst, const void* src, int dstType, int srcType, int width, int rows, int dstStep,
                          int srcStep, int dstRowStride, int srcRowStride)
{
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    if (dstType == srcType && elementSizeOf(srcType) > 0) {
        if (width > 0 && rows > 0)
            copyStrided(d, s, elementSizeOf(srcType), width, rows, dstStep, srcStep, dstRowStride, srcRowStride);
        return true;
    }
    const bool ok = dispatchPair(dstType, srcType, [&](auto dt, auto st) {
        using D = typename decltype(dt)::type;
        using S = typename decltype(st)::type;
        if (width <= 0 || rows <= 0)
            return;
        if (srcStep == int(sizeof(S)) && dstStep == int(sizeof(D))) {
            const long long total = (long long)width * rows;
            if (srcRowStride == width * int(sizeof(S)) && dstRowStride == width * int(sizeof(D)) && total <= INT32_MAX) {
                convertRun<D, S>(d, s, int(total));
                return;
            }
            for (int r = 0; r < rows; ++r)
                convertRun<D, S>(d + std::ptrdiff_t(r) * dstRowStride, s + std::ptrdiff_t(r) * srcRowStride, width);
            return;
        }
        convertScalar<D, S>(d, s, width, rows, dstStep, srcStep, dstRowStride, srcRowStride);
    });
    return ok || refuse(dstType, srcType);
}

} // namespace Qorva::DataStorage
