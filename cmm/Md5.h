#pragma once
// Message digest for the profile ID of version 4 profiles.
#include <cstddef>
#include <cstdint>

namespace Qorva::CMM {

struct Md5Context {
    uint32_t state[4];
    uint64_t bits;
    uint8_t block[64];
};

void md5Init(Md5Context& ctx);
void md5Update(Md5Context& ctx, const uint8_t* bytes, size_t length);
void md5Final(uint8_t digest[16], Md5Context& ctx);

} // namespace Qorva::CMM
