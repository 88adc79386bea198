#pragma once

#include <cstdint>

// Parameters of one denoise run: the engine, the classic filter's stages and the final blend.

// Halftone, median and denoise stages.
struct s_denoiseFilter
{
    std::int32_t LumNoise = 30;
    std::int32_t LumSmooth = 30;
    std::int32_t ColorNoise = 30;
    std::int32_t ColorSmooth = 30;
    std::int32_t Microdetail = 80;
    bool Halftone = false;
    std::int32_t BlurRadius = 10;  // tenths of a pixel
    std::int32_t PatchRadius = 2;
    std::int32_t Quality = 6;      // search radius

    friend bool operator==(const s_denoiseFilter& a, const s_denoiseFilter& b)
    {
        return a.LumNoise == b.LumNoise && a.LumSmooth == b.LumSmooth && a.ColorNoise == b.ColorNoise
            && a.ColorSmooth == b.ColorSmooth && a.Microdetail == b.Microdetail && a.Halftone == b.Halftone
            && a.BlurRadius == b.BlurRadius && a.PatchRadius == b.PatchRadius && a.Quality == b.Quality;
    }

    // Every field zero: the key of "nothing made yet".
    static s_denoiseFilter zero() { return {0, 0, 0, 0, 0, false, 0, 0, 0}; }
};

// Edge restoration and sharpening.
struct s_denoiseSharp
{
    bool Enabled = true;
    std::int32_t Sharpness = 0; // percent
    std::int32_t Radius = 20;   // tenths of a pixel
    std::int32_t Edges = 0;     // edge sigma is Edges / 20 pixels

    bool active() const { return Enabled && (Sharpness != 0 || Edges != 0); }
};

struct FltOption
{
    std::int32_t currMode = 0;  // 0 AI, 1 classic
    std::int32_t curAImode = 0;
    bool usePost = false;
    std::int32_t postSharpen = 0;
    std::int32_t postEdges = 100;
    bool oldAlgorithm = false;
    bool autoMode = false;
    std::int32_t fade = 100;
    s_denoiseFilter denoise;
    s_denoiseSharp sharp;
    std::int32_t blend = 0;

    // Whether both records give the same result: in AI mode only the model, the post-processing and
    // the blend count; in classic mode everything else does.
    bool sameEffect(const FltOption& other) const;
};

namespace Qorva {

// The values reach the filter from presets, settings and scripting; each is brought into the range of
// its panel control before any stage sizes a buffer or a loop with it. Fields without a control
// (PatchRadius, Radius) keep to the values the panel would give them.
s_denoiseFilter clampedFilter(const s_denoiseFilter& in);
s_denoiseSharp clampedSharp(const s_denoiseSharp& in);
FltOption clampedOption(const FltOption& in);

} // namespace Qorva
