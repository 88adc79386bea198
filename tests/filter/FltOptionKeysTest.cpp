#include "filter/FltOptionKeys.h"

#include <gtest/gtest.h>

#include <string>

using namespace Qorva;

namespace {

struct KeyRow
{
    const char* name;
    const char* key;
    bool isBool;
    std::int32_t FltOption::*field; // null for the fields of the sub-records, checked by name below
};

// The names and keys presets and scripting use, in field order.
const KeyRow kRows[] = {
    {"Hushwright Mode", "kMNo", false, &FltOption::currMode},
    {"Noise AI mode", "kMAI", false, &FltOption::curAImode},
    {"Noise use Post", "kPAI", true, nullptr},
    {"Noise AI Post Sharpen", "kPSH", false, &FltOption::postSharpen},
    {"Noise AI Post Edges", "kPED", false, &FltOption::postEdges},
    {"Algorithm", "kASt", true, nullptr},
    {"Auto Mode", "kAMo", true, nullptr},
    {"Fade", "kALA", false, &FltOption::fade},
    {"Luminance Noise", "kALN", false, nullptr},
    {"Luminance Smooth", "kALS", false, nullptr},
    {"Color Noise", "kACN", false, nullptr},
    {"Color Smooth", "kACS", false, nullptr},
    {"Microdetail", "kABL", false, nullptr},
    {"Halftone Restore", "kABU", true, nullptr},
    {"Blur Radius", "kABS", false, nullptr},
    {"Quality", "kAHB", false, nullptr},
    {"Sharpness", "kAUA", false, nullptr},
    {"Edges Intensity", "kAUf", false, nullptr},
    {"Blend with Source", "aBwS", false, &FltOption::blend},
};

std::uint32_t code(const char* text)
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16)
           | (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

TEST(FltOptionKeys, NamesAndKeysInFieldOrder)
{
    EXPECT_EQ(fourCharCode("kALN"), 0x6B414C4Eu);
    const auto keys = fltOptionKeys();
    ASSERT_EQ(keys.size(), std::size(kRows));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_STREQ(keys[i].name, kRows[i].name);
        EXPECT_EQ(keys[i].key, code(kRows[i].key)) << kRows[i].name;
        EXPECT_EQ(keys[i].isBool, kRows[i].isBool) << kRows[i].name;
        EXPECT_EQ(findFltOptionKey(keys[i].key), &keys[i]);
    }
    EXPECT_EQ(findFltOptionKey(fourCharCode("kXXX")), nullptr);
}

// Each row reads and writes its own field and no other: written with a value no default has, every
// other row still reads its default.
TEST(FltOptionKeys, EachRowReachesExactlyItsField)
{
    const FltOption defaults;
    const auto keys = fltOptionKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        FltOption o;
        const std::int32_t value = keys[i].isBool ? 1 - keys[i].get(defaults) : 77;
        keys[i].set(o, value);
        EXPECT_EQ(keys[i].get(o), value) << keys[i].name;
        if (kRows[i].field) {
            EXPECT_EQ(o.*kRows[i].field, value) << keys[i].name;
        }
        for (std::size_t j = 0; j < keys.size(); ++j) {
            if (j != i) {
                EXPECT_EQ(keys[j].get(o), keys[j].get(defaults)) << keys[i].name << " changed " << keys[j].name;
            }
        }
        EXPECT_EQ(o.denoise.PatchRadius, 2) << "fields without a control have no row";
        EXPECT_EQ(o.sharp.Radius, 20);
        EXPECT_TRUE(o.sharp.Enabled);
    }
    FltOption o;
    fltOptionKeys()[8].set(o, 55);
    EXPECT_EQ(o.denoise.LumNoise, 55);
    findFltOptionKey(fourCharCode("kAUf"))->set(o, 40);
    EXPECT_EQ(o.sharp.Edges, 40);
    findFltOptionKey(fourCharCode("kABU"))->set(o, 5);
    EXPECT_TRUE(o.denoise.Halftone);
    EXPECT_EQ(findFltOptionKey(fourCharCode("kABU"))->get(o), 1) << "a boolean reads 0 or 1";
}

// An AI model index outside the three models is read as the first model, not the nearest.
TEST(FltOptionKeys, AiModelIndexOutsideTheModelsReadsAsTheFirst)
{
    const struct
    {
        std::int32_t in, want;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {100, 0}, {-1, 0}};
    for (const auto& c : cases) {
        FltOption o;
        o.curAImode = c.in;
        EXPECT_EQ(clampedOption(o).curAImode, c.want) << c.in;
    }
}

} // namespace
