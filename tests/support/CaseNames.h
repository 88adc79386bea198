#pragma once
// Names of value-parameterised cases: words from the element type codes of a case and its place in
// the table, so that a name says what the case works on and stays the same from build to build.
#include <initializer_list>
#include <string>

namespace Qorva::TestSupport {

// "u8", "u16" or "f32" for the element type codes -1, -2 and -3; "t<code>" for any other.
inline std::string elementWord(int code)
{
    switch (code) {
    case -1: return "u8";
    case -2: return "u16";
    case -3: return "f32";
    default: return "t" + std::to_string(code < 0 ? -code : code);
    }
}

// "u8_from_u16_u16_f32_3": the destination's type, the sources' types and the table index.
inline std::string typeCaseName(int destination, std::initializer_list<int> sources, size_t index)
{
    std::string name = elementWord(destination) + "_from";
    for (int code : sources)
        name += "_" + elementWord(code);
    return name + "_" + std::to_string(index);
}

} // namespace Qorva::TestSupport
