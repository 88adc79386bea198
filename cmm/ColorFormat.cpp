#include "cmm/ColorFormat.h"

#include "cmm/ColorMath.h"


namespace Qorva::CMM {

int colorModelFromSignature(uint32_t signature)
{
    switch (signature) {
    case iccSig("GRAY"): return ColorSpace_Gray;
    case iccSig("RGB "): return ColorSpace_RGB;
    case iccSig("CMYK"): return ColorSpace_CMYK;
    case iccSig("Lab "): return ColorSpace_LAB;
    default: return ColorSpace_Unknown;
    }
}

} // namespace Qorva::CMM
