#include "SimdTestSupport.h"

#include <limits>

namespace Qorva::DataStorage::Simd::Test {

namespace {

template <class T>
std::vector<T> completed(std::vector<T> values, std::uint64_t seed, T (*draw)(Random&))
{
    Random random(seed);
    while (values.size() < kSampleCount)
        values.push_back(draw(random));
    values.resize(kSampleCount);
    return values;
}

float nearest(double v)
{
    return float(v);
}

} // namespace

const std::vector<u8>& sampleU8()
{
    static const std::vector<u8> values = [] {
        std::vector<u8> v(kSampleCount);
        for (int i = 0; i < kSampleCount; ++i)
            v[i] = u8(i);
        return v;
    }();
    return values;
}

const std::vector<u16>& sampleU16()
{
    static const std::vector<u16> values = completed<u16>(
        { 0, 1, 2, 127, 128, 129, 130, 255, 256, 257, 258, 386, 514, 4064, 8192, 16384, 32639, 32766, 32767, 32768,
          32769, 32896, 34772, 35314, 36452, 45874, 65278, 65407, 65408, 65534, 65535 },
        16, [](Random& r) { return u16(r.next()); });
    return values;
}

const std::vector<float>& sampleFloat()
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    static const std::vector<float> values = completed<float>(
        { 0.0f, -0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 0.1f, 0.2f, 0.3f, 0.4f, 0.7f, 1.2f, 1.5f, 2.0f, 3.0f, -0.5f, -1.0f,
          -0.25f, -0.1f, -0.002f, -0.001f, -0.004f, -0.0001f, -0.00001f, 1.0001f, 1.00001f, 1.003f, 1.004f,
          128.0f, 128.49f, 129.0f, 200.0f, -200.0f, 40000.0f, 1e10f, 1e20f, 1e-30f, 1e30f, -1e30f, inf, -inf,
          std::numeric_limits<float>::quiet_NaN(), nearest(0.5 / 255), nearest(2.5 / 255), nearest(128.5 / 255),
          nearest(-1.0 / 255), nearest(-1.0 / 65535), nearest(32768.5 / 65535), nearest(642.5 / 65535),
          nearest(1.0 / 255), nearest(256.0 / 255), std::nextafter(0.5f, 0.0f) / 255.0f, 0.49999997f / 65535.0f },
        32, [](Random& r) {
            // Mostly within 0 to 1, many of them on or near a half step of 255 or 65535, some outside.
            switch (r.below(6)) {
            case 0:
                return (float(r.below(255)) + 0.5f) / 255.0f;
            case 1:
                return (float(r.below(65535)) + 0.5f) / 65535.0f;
            case 2:
                return r.unit() * 4.0f - 1.5f;
            default:
                return r.unit();
            }
        });
    return values;
}

template <>
std::vector<u8> uniformValues<kU8>()
{
    return { 128, 0, 1, 127, 254, 255, 37, 200 };
}

template <>
std::vector<u16> uniformValues<kU16>()
{
    return { 32768, 0, 1, 129, 130, 32767, 35314, 65407, 65408, 65534, 65535, 1234 };
}

template <>
std::vector<float> uniformValues<kFloat>()
{
    return { 0.5f, 0.0f, 1.0f, 0.7f, 0.3f, 0.1f, 1.5f, -0.5f, nearest(2.5 / 255), std::numeric_limits<float>::quiet_NaN() };
}

Tuples makeTuples(int inputs, bool reduced, std::uint64_t seed)
{
    Random random(seed);
    Tuples t;
    t.index.assign(inputs, {});
    const auto randomIndex = [&] { return int(random.below(kSampleCount)); };
    if (reduced) {
        t.count = 2 * kTile;
        for (auto& index : t.index) {
            index.resize(t.count);
            for (auto& i : index)
                i = randomIndex();
        }
        return t;
    }
    const std::size_t pairs = std::size_t(kSampleCount) * kSampleCount;
    if (inputs == 1) {
        t.count = kTile;
        t.index[0].resize(t.count);
        for (std::size_t i = 0; i < t.count; ++i)
            t.index[0][i] = int(i % kSampleCount);
        return t;
    }
    // One block of every pair of samples for each pair of input positions.
    std::vector<std::pair<int, int>> positions;
    for (int p = 0; p < inputs; ++p)
        for (int q = p + 1; q < inputs; ++q)
            positions.push_back({ p, q });
    t.count = positions.size() * pairs;
    for (auto& index : t.index)
        index.resize(t.count);
    std::size_t e = 0;
    for (const auto& [p, q] : positions) {
        for (std::size_t i = 0; i < pairs; ++i, ++e) {
            for (int k = 0; k < inputs; ++k)
                t.index[k][e] = k == p ? int(i % kSampleCount) : k == q ? int(i / kSampleCount) : randomIndex();
        }
    }
    return t;
}

} // namespace Qorva::DataStorage::Simd::Test
