#include "storage/core/Interleave.h"

#include "storage/core/CpuFeatures.h"
#include "storage/core/CpuLevel.h"

#include <cstddef>
#include <cstring>
#include <tmmintrin.h>

namespace Qorva::DataStorage {

namespace {

// Byte shuffles of one group: 16 bytes of each of N planes against the N registers of the
// interleaved run they make. toRun[j][c] picks, for run register j, the bytes plane c gives it;
// toPlane[c][j] picks, for plane c, the bytes run register j gives it (both [output][input]). 0x80 marks a byte taken
// from another register (the shuffle writes zero there).
template <int S, int N>
struct ShuffleMasks
{
    alignas(16) std::int8_t toRun[N][N][16];
    alignas(16) std::int8_t toPlane[N][N][16];
};

template <int S, int N>
constexpr ShuffleMasks<S, N> makeShuffleMasks()
{
    ShuffleMasks<S, N> m{};
    for (int j = 0; j < N; ++j)
        for (int k = 0; k < 16; ++k) {
            const int p = 16 * j + k; // byte of the run
            const int element = p / S;
            const int c = element % N;
            const int i = element / N;
            for (int other = 0; other < N; ++other)
                m.toRun[j][other][k] = std::int8_t(other == c ? i * S + p % S : 0x80);
        }
    for (int c = 0; c < N; ++c)
        for (int k = 0; k < 16; ++k) {
            const int p = ((k / S) * N + c) * S + k % S; // byte of the run that plane byte k comes from
            for (int j = 0; j < N; ++j)
                m.toPlane[c][j][k] = std::int8_t(p / 16 == j ? p % 16 : 0x80);
        }
    return m;
}

template <int S, int N>
constexpr ShuffleMasks<S, N> kShuffleMasks = makeShuffleMasks<S, N>();

bool shuffleAllowed()
{
    return cpuLevel() >= 1 && cpuFeatures().ssse3;
}

// The SSSE3 groups: whole registers of every plane; returns the elements done. Register k of
// group g is read at in[k] + g * inStep and written at out[k] + g * outStep; masks[o][k] picks
// the bytes output register o takes from input register k.
template <int S, int N>
__attribute__((target("ssse3"))) int shuffleGroups(unsigned char* const* out, std::size_t outStep,
                                                   const unsigned char* const* in, std::size_t inStep,
                                                   const std::int8_t (*masks)[N][16], int count)
{
    constexpr int perGroup = 16 / S;
    __m128i mask[N][N];
    for (int o = 0; o < N; ++o)
        for (int k = 0; k < N; ++k)
            mask[o][k] = _mm_load_si128(reinterpret_cast<const __m128i*>(masks[o][k]));
    unsigned char* to[N];
    const unsigned char* from[N];
    for (int k = 0; k < N; ++k) {
        to[k] = out[k];
        from[k] = in[k];
    }
    int i = 0;
    for (std::size_t g = 0; i + perGroup <= count; i += perGroup, ++g) {
        __m128i v[N];
        for (int k = 0; k < N; ++k)
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[k] + g * inStep));
        for (int o = 0; o < N; ++o) {
            __m128i r = _mm_shuffle_epi8(v[0], mask[o][0]);
            for (int k = 1; k < N; ++k)
                r = _mm_or_si128(r, _mm_shuffle_epi8(v[k], mask[o][k]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to[o] + g * outStep), r);
        }
    }
    return i;
}

// The scalar rule from element first on: element i of plane c to or from element i * n + c of the
// run. N = 0 takes the channel count n at run time.
template <int S, int N, bool ToRun, typename Run, typename Planes>
void copyScalar(Run run, Planes planes, int channels, int first, int count)
{
    const int n = N ? N : channels;
    for (int i = first; i < count; ++i)
        for (int c = 0; c < n; ++c) {
            const auto r = run + (std::size_t(i) * n + c) * S;
            const auto p = planes[c] + std::size_t(i) * S;
            if constexpr (ToRun)
                std::memcpy(r, p, S);
            else
                std::memcpy(p, r, S);
        }
}

template <int S, int N>
void interleaveRun(unsigned char* dst, const unsigned char* const* planes, int count)
{
    int done = 0;
    if (shuffleAllowed()) {
        unsigned char* out[N];
        const unsigned char* in[N];
        for (int k = 0; k < N; ++k) {
            out[k] = dst + 16 * k;
            in[k] = planes[k];
        }
        done = shuffleGroups<S, N>(out, 16 * N, in, 16, kShuffleMasks<S, N>.toRun, count);
    }
    copyScalar<S, N, true>(dst, planes, N, done, count);
}

template <int S, int N>
void deinterleaveRun(unsigned char* const* planes, const unsigned char* src, int count)
{
    int done = 0;
    if (shuffleAllowed()) {
        const unsigned char* in[N];
        for (int k = 0; k < N; ++k)
            in[k] = src + 16 * k;
        done = shuffleGroups<S, N>(planes, 16, in, 16 * N, kShuffleMasks<S, N>.toPlane, count);
    }
    copyScalar<S, N, false>(src, planes, N, done, count);
}

} // namespace

template <typename E>
void interleaveElements(unsigned char* dst, const unsigned char* const* planes, int channels, int count)
{
    constexpr int S = int(sizeof(E));
    switch (channels) {
    case 2: interleaveRun<S, 2>(dst, planes, count); break;
    case 3: interleaveRun<S, 3>(dst, planes, count); break;
    case 4: interleaveRun<S, 4>(dst, planes, count); break;
    default: copyScalar<S, 0, true>(dst, planes, channels, 0, count); break;
    }
}

template <typename E>
void deinterleaveElements(unsigned char* const* planes, const unsigned char* src, int channels, int count)
{
    constexpr int S = int(sizeof(E));
    switch (channels) {
    case 2: deinterleaveRun<S, 2>(planes, src, count); break;
    case 3: deinterleaveRun<S, 3>(planes, src, count); break;
    case 4: deinterleaveRun<S, 4>(planes, src, count); break;
    default: copyScalar<S, 0, false>(src, planes, channels, 0, count); break;
    }
}

void interleaveElementsOfSize(int elementSize, unsigned char* dst, const unsigned char* const* planes, int channels,
                              int count)
{
    switch (elementSize) {
    case 1: interleaveElements<std::uint8_t>(dst, planes, channels, count); break;
    case 2: interleaveElements<std::uint16_t>(dst, planes, channels, count); break;
    case 4: interleaveElements<float>(dst, planes, channels, count); break;
    default: interleaveElements<double>(dst, planes, channels, count); break;
    }
}

void deinterleaveElementsOfSize(int elementSize, unsigned char* const* planes, const unsigned char* src, int channels,
                                int count)
{
    switch (elementSize) {
    case 1: deinterleaveElements<std::uint8_t>(planes, src, channels, count); break;
    case 2: deinterleaveElements<std::uint16_t>(planes, src, channels, count); break;
    case 4: deinterleaveElements<float>(planes, src, channels, count); break;
    default: deinterleaveElements<double>(planes, src, channels, count); break;
    }
}

template void interleaveElements<std::uint8_t>(unsigned char*, const unsigned char* const*, int, int);
template void interleaveElements<std::uint16_t>(unsigned char*, const unsigned char* const*, int, int);
template void interleaveElements<float>(unsigned char*, const unsigned char* const*, int, int);
template void interleaveElements<double>(unsigned char*, const unsigned char* const*, int, int);
template void deinterleaveElements<std::uint8_t>(unsigned char* const*, const unsigned char*, int, int);
template void deinterleaveElements<std::uint16_t>(unsigned char* const*, const unsigned char*, int, int);
template void deinterleaveElements<float>(unsigned char* const*, const unsigned char*, int, int);
template void deinterleaveElements<double>(unsigned char* const*, const unsigned char*, int, int);

} // namespace Qorva::DataStorage
