#pragma once
// The parameters of FltOption as presets and the host's scripting name them: one row per field, with
// its option name, its four-character key and how to read and write it. Presets and scripting go
// through this table field by field; fields without a control (PatchRadius, Radius, Enabled) have no
// row.
#include "filter/FltOption.h"

#include <cstdint>
#include <span>

namespace Qorva {

// A four-character code as a 32-bit number, first character most significant: "kALN" is 0x6B414C4E.
constexpr std::uint32_t fourCharCode(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16)
           | (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

struct FltOptionKey
{
    const char* name;  // "Luminance Noise"
    std::uint32_t key; // fourCharCode("kALN")
    bool isBool;       // written as a boolean, else as an integer
    std::int32_t (*get)(const FltOption&);
    void (*set)(FltOption&, std::int32_t);
};

// Every row, in the order of the record's fields.
std::span<const FltOptionKey> fltOptionKeys();
// The row of a key, or null.
const FltOptionKey* findFltOptionKey(std::uint32_t key);

} // namespace Qorva
