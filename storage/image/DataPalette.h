#pragma once

#include "storage/core/RefCounted.h"

#include <cstdint>
#include <cstring>

namespace Qorva::DataStorage {

// Colours of an indexed image. Planes and pyramids store, share and compare it.
class DataPalette : public Qorva::RefCounted<Qorva::MultiThreadedLocks>
{
public:
    std::int64_t count = 0;
    unsigned char flag = 0;
    std::uint32_t colors[256] = {};

    friend bool operator==(const DataPalette& a, const DataPalette& b)
    {
        if (a.count != b.count || a.flag != b.flag)
            return false;
        const std::int64_t n = a.count < 0 ? 0 : (a.count > 256 ? 256 : a.count);
        return std::memcmp(a.colors, b.colors, std::size_t(n) * sizeof(std::uint32_t)) == 0;
    }
};

} // namespace Qorva::DataStorage
