// Element converters of contiguous runs: formulas, the count contract and both paths.

#include "SimdTestSupport.h"

namespace Qorva::DataStorage::Simd::Test {
namespace {

namespace R = Reference;

// Every converter, by destination and source type.
template <int D, int S>
constexpr int (*converter())(int, void*, const void*)
{
    if constexpr (D == kU8 && S == kU16)
        return convertU16ToU8;
    else if constexpr (D == kU8 && S == kFloat)
        return convertFloatToU8;
    else if constexpr (D == kU16 && S == kU8)
        return convertU8ToU16;
    else if constexpr (D == kU16 && S == kFloat)
        return convertFloatToU16;
    else if constexpr (D == kFloat && S == kU8)
        return convertU8ToFloat;
    else if constexpr (D == kFloat && S == kU16)
        return convertU16ToFloat;
    else
        return nullptr;
}

template <class F>
void forEachConverter(F&& f)
{
    forEachCombination<2>([&]<int D, int S>() {
        if constexpr (D != S)
            f.template operator()<D, S>();
    });
}

// Every source value of an integer type, the float samples otherwise, repeated to `count` elements.
template <int S>
std::vector<Elem<S>> sources(std::size_t count)
{
    std::vector<Elem<S>> v(count);
    for (std::size_t i = 0; i < count; ++i) {
        if constexpr (S == kFloat)
            v[i] = sampleFloat()[i % kSampleCount];
        else
            v[i] = Elem<S>(i);
    }
    return v;
}

TEST(SimdConvert, EveryConverterEqualsItsElementConversion)
{
    forEachConverter([]<int D, int S>() {
        const std::string name = memberName("convert", S) + "_to_" + typeName(D);
        checkMember<D, S>(name,
            [](const int* size, Elem<D>* dst, const Elem<S>* src) {
                const int count = size[0] * size[1];
                ASSERT_EQ((converter<D, S>()(count, dst, src)), count);
            },
            [](R::Trace& t, Elem<S> v) { return R::convert<D, S>(v, t); }, makeTuples(1, false, 11));

        // All 65536 values of a 16-bit source, as one run.
        const std::size_t n = 65536;
        const auto values = sources<S>(n);
        Buffer<Elem<S>> src(n);
        std::copy(values.begin(), values.end(), src.data());
        Buffer<Elem<D>> dst(n);
        ASSERT_EQ((converter<D, S>()(int(n), dst.data(), src.data())), int(n));
        for (std::size_t i = 0; i < n; ++i) {
            R::Trace t;
            ASSERT_TRUE(sameElement(dst[i], R::convert<D, S>(src[i], t))) << name << " of " << show(src[i]);
        }
    });
}

// Only whole steps are converted; the caller finishes the rest.
TEST(SimdConvert, ConvertsWholeStepsAndReturnsTheirCount)
{
    forEachConverter([]<int D, int S>() {
        const std::string name = memberName("convert", S) + "_to_" + typeName(D);
        const auto values = sources<S>(64);
        for (const int count : { 0, 1, 15, 16, 17, 31, 33, 64, -1, -31 }) {
            for (const std::size_t offset : { 0u, 1u }) {
                Buffer<Elem<S>> src(64, offset);
                std::copy(values.begin(), values.end(), src.data());
                Buffer<Elem<D>> dst(64, offset), untouched(64, offset);
                const int converted = converter<D, S>()(count, dst.data(), src.data());
                EXPECT_EQ(converted, kStep * (count / kStep)) << name << " count " << count;
                for (int i = 0; i < 64; ++i) {
                    R::Trace t;
                    const Elem<D> want = i < converted ? R::convert<D, S>(src[i], t) : untouched[i];
                    EXPECT_TRUE(sameElement(dst[i], want)) << name << " count " << count << " element " << i;
                }
            }
        }
    });
}

struct ConvertExample {
    std::array<int, 2> types; // destination, source
    double v;
    double want;
    std::optional<double> scalar; // the callers' per-element formula where it differs
};

TEST(SimdConvert, WorkedExamples)
{
    const ConvertExample examples[] = {
        { { kU8, kU16 }, 0, 0, {} },
        { { kU8, kU16 }, 127, 0, {} },
        { { kU8, kU16 }, 128, 0, {} },
        { { kU8, kU16 }, 129, 0, {} },
        { { kU8, kU16 }, 130, 1, {} },
        { { kU8, kU16 }, 386, 1, {} },
        { { kU8, kU16 }, 65407, 254, {} },
        { { kU8, kU16 }, 65408, 255, {} },
        { { kU8, kU16 }, 65535, 255, {} },
        { { kU16, kU8 }, 1, 257, {} },
        { { kU16, kU8 }, 255, 65535, {} },
        { { kFloat, kU8 }, 255, 1.0, {} },
        { { kFloat, kU8 }, 128, double(128 * R::c8), {} },
        { { kFloat, kU16 }, 65535, 1.0, {} },
        { { kFloat, kU16 }, 32768, double(32768 * R::c16), {} },
        { { kU8, kFloat }, 0.5, 128, 128 },
        { { kU8, kFloat }, double(0.5f / 255), 0, 1 },
        { { kU8, kFloat }, double(-1.0f / 255), 255, 0 },
        { { kU8, kFloat }, 1.004, 0, 0 },
        { { kU8, kFloat }, 129.0, 255, 127 },
        { { kU8, kFloat }, kNaN, 0, 0 },
        { { kU8, kFloat }, kInf, 0, 0 },
        { { kU8, kFloat }, -kInf, 0, 0 },
        { { kU16, kFloat }, 1.0, 65535, 65535 },
        { { kU16, kFloat }, 0.5, 32768, 32768 },
        { { kU16, kFloat }, double(0.5f / 255), 128, 129 },
        { { kU16, kFloat }, double(-1.0f / 65535), 65535, 0 },
        { { kU16, kFloat }, 2.0, 65534, 65534 },
        { { kU16, kFloat }, kNaN, 0, 0 },
    };
    for (const auto& e : examples) {
        withMember<2>(e.types, [&]<int D, int S>() {
            if constexpr (D != S) {
                expectExample<D>(memberName("convert", S) + "_to_" + typeName(D) + " " + show(element<S>(e.v)),
                                 [](const int* size, Elem<D>* dst, const Elem<S>* src) { converter<D, S>()(size[0], dst, src); },
                                 [](R::Trace& t, Elem<S> v) { return R::convert<D, S>(v, t); }, e.want, e.scalar,
                                 element<S>(e.v));
            }
        });
    }
}

// Integers survive the trip through float and back on both paths.
TEST(SimdConvert, IntegersRoundTripThroughFloat)
{
    const auto roundTrip = [](auto toFloat, auto fromFloat, auto values, const char* what) {
        using T = typename decltype(values)::value_type;
        const int n = int(values.size());
        Buffer<T> src(n), back(n);
        Buffer<float> mid(n);
        std::copy(values.begin(), values.end(), src.data());
        ASSERT_EQ(toFloat(n, mid.data(), src.data()), n);
        ASSERT_EQ(fromFloat(n, back.data(), mid.data()), n);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(back[i], src[i]) << what;
            R::Trace scalar { R::Path::Scalar };
            ASSERT_EQ((R::convert<codeOf<T>, kFloat>(mid[i], scalar)), src[i]) << what << " (scalar formula)";
        }
    };
    roundTrip(convertU8ToFloat, convertFloatToU8, sources<kU8>(256), "u8");
    roundTrip(convertU16ToFloat, convertFloatToU16, sources<kU16>(65536), "u16");
}

} // namespace
} // namespace Qorva::DataStorage::Simd::Test
