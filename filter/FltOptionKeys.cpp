#include "filter/FltOptionKeys.h"

namespace Qorva {

namespace {

// One row for an int32 or bool field reached by an expression of the record o.
#define QORVA_INT_ROW(name, key, field)                                                                            \
    FltOptionKey                                                                                                   \
    {                                                                                                              \
        name, fourCharCode(key), false, [](const FltOption& o) { return std::int32_t(o.field); },                 \
            [](FltOption& o, std::int32_t v) { o.field = v; }                                                      \
    }
#define QORVA_BOOL_ROW(name, key, field)                                                                           \
    FltOptionKey                                                                                                   \
    {                                                                                                              \
        name, fourCharCode(key), true, [](const FltOption& o) { return std::int32_t(o.field ? 1 : 0); },          \
            [](FltOption& o, std::int32_t v) { o.field = v != 0; }                                                 \
    }

const FltOptionKey rows[] = {
    QORVA_INT_ROW("Hushwright Mode", "kMNo", currMode),
    QORVA_INT_ROW("Noise AI mode", "kMAI", curAImode),
    QORVA_BOOL_ROW("Noise use Post", "kPAI", usePost),
    QORVA_INT_ROW("Noise AI Post Sharpen", "kPSH", postSharpen),
    QORVA_INT_ROW("Noise AI Post Edges", "kPED", postEdges),
    QORVA_BOOL_ROW("Algorithm", "kASt", oldAlgorithm),
    QORVA_BOOL_ROW("Auto Mode", "kAMo", autoMode),
    QORVA_INT_ROW("Fade", "kALA", fade),
    QORVA_INT_ROW("Luminance Noise", "kALN", denoise.LumNoise),
    QORVA_INT_ROW("Luminance Smooth", "kALS", denoise.LumSmooth),
    QORVA_INT_ROW("Color Noise", "kACN", denoise.ColorNoise),
    QORVA_INT_ROW("Color Smooth", "kACS", denoise.ColorSmooth),
    QORVA_INT_ROW("Microdetail", "kABL", denoise.Microdetail),
    QORVA_BOOL_ROW("Halftone Restore", "kABU", denoise.Halftone),
    QORVA_INT_ROW("Blur Radius", "kABS", denoise.BlurRadius),
    QORVA_INT_ROW("Quality", "kAHB", denoise.Quality),
    QORVA_INT_ROW("Sharpness", "kAUA", sharp.Sharpness),
    QORVA_INT_ROW("Edges Intensity", "kAUf", sharp.Edges),
    QORVA_INT_ROW("Blend with Source", "aBwS", blend),
};

#undef QORVA_INT_ROW
#undef QORVA_BOOL_ROW

} // namespace

std::span<const FltOptionKey> fltOptionKeys() { return rows; }

const FltOptionKey* findFltOptionKey(std::uint32_t key)
{
    for (const FltOptionKey& row : rows)
        if (row.key == key)
            return &row;
    return nullptr;
}

} // namespace Qorva
