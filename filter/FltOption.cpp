#include "filter/FltOption.h"

#include <algorithm>

namespace Qorva {

namespace {

// Panel ranges of the fields, applied in one pass.
template <class Record>
struct FieldRange
{
    std::int32_t Record::*field;
    std::int32_t lo, hi;
};

template <class Record, std::size_t N>
Record clampFields(Record r, const FieldRange<Record> (&ranges)[N])
{
    for (const auto& f : ranges)
        r.*f.field = std::clamp(r.*f.field, f.lo, f.hi);
    return r;
}

} // namespace

s_denoiseFilter clampedFilter(const s_denoiseFilter& in)
{
    static const FieldRange<s_denoiseFilter> ranges[] = {
        {&s_denoiseFilter::LumNoise, 0, 100},  {&s_denoiseFilter::LumSmooth, 0, 100},
        {&s_denoiseFilter::ColorNoise, 0, 100}, {&s_denoiseFilter::ColorSmooth, 0, 100},
        {&s_denoiseFilter::Microdetail, 0, 100}, {&s_denoiseFilter::BlurRadius, 5, 50},
        {&s_denoiseFilter::PatchRadius, 0, 2},  {&s_denoiseFilter::Quality, 0, 20},
    };
    return clampFields(in, ranges);
}

s_denoiseSharp clampedSharp(const s_denoiseSharp& in)
{
    static const FieldRange<s_denoiseSharp> ranges[] = {
        {&s_denoiseSharp::Sharpness, 0, 100}, {&s_denoiseSharp::Radius, 0, 20}, {&s_denoiseSharp::Edges, 0, 100}};
    return clampFields(in, ranges);
}

FltOption clampedOption(const FltOption& in)
{
    static const FieldRange<FltOption> ranges[] = {{&FltOption::postSharpen, 0, 100},
                                                   {&FltOption::postEdges, 0, 100}, {&FltOption::fade, 0, 100},
                                                   {&FltOption::blend, 0, 100}};
    FltOption o = clampFields(in, ranges);
    // An AI model index outside the three models is read as the first model, not clamped to the last.
    if (o.curAImode < 0 || o.curAImode > 2)
        o.curAImode = 0;
    o.denoise = clampedFilter(o.denoise);
    o.sharp = clampedSharp(o.sharp);
    return o;
}

} // namespace Qorva

bool FltOption::sameEffect(const FltOption& o) const
{
    if (currMode != o.currMode)
        return false;
    if (currMode == 0)
        return curAImode == o.curAImode && usePost == o.usePost && postSharpen == o.postSharpen && blend == o.blend
            && postEdges == o.postEdges;
    return oldAlgorithm == o.oldAlgorithm && autoMode == o.autoMode && fade == o.fade && denoise == o.denoise
        && sharp.Enabled == o.sharp.Enabled && sharp.Sharpness == o.sharp.Sharpness && sharp.Radius == o.sharp.Radius
        && sharp.Edges == o.sharp.Edges;
}
