#pragma once
// Four-character option ids of the filter parameters, as option sets and preset files store them:
// the first character in the high byte.
#include <cstdint>

namespace Qorva {

constexpr int optionId(const char* code)
{
    return int((std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16)
               | (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3])));
}

} // namespace Qorva
