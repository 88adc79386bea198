#include "filter/FltOption.h"

#include <algorithm>

namespace Qorva {

s_denoiseFilter clampedFilter(const s_denoiseFilter& in)
{
    s_denoiseFilter f = in;
    f.LumNoise = std::clamp(f.LumNoise, 0, 100);
    f.LumSmooth = std::clamp(f.LumSmooth, 0, 100);
    f.ColorNoise = std::clamp(f.ColorNoise, 0, 100);
    f.ColorSmooth = std::clamp(f.ColorSmooth, 0, 100);
    f.Microdetail = std::clamp(f.Microdetail, 0, 100);
    f.BlurRadius = std::clamp(f.BlurRadius, 5, 50);
    f.PatchRadius = std::clamp(f.PatchRadius, 0, 2);
    f.Quality = std::clamp(f.Quality, 0, 20);
    return f;
}

s_denoiseSharp clampedSharp(const s_denoiseSharp& in)
{
    s_denoiseSharp s = in;
    s.Sharpness = std::clamp(s.Sharpness, 0, 100);
    s.Radius = std::clamp(s.Radius, 0, 20);
    s.Edges = std::clamp(s.Edges, 0, 100);
    return s;
}

FltOption clampedOption(const FltOption& in)
{
    FltOption o = in;
    o.curAImode = std::clamp(o.curAImode, 0, 2);
    o.postSharpen = std::clamp(o.postSharpen, 0, 100);
    o.postEdges = std::clamp(o.postEdges, 0, 100);
    o.fade = std::clamp(o.fade, 0, 100);
    o.blend = std::clamp(o.blend, 0, 100);
    o.denoise = clampedFilter(o.denoise);
    o.sharp = clampedSharp(o.sharp);
    return o;
}

} // namespace Qorva
