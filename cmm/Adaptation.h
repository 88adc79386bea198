#pragma once
// Von Kries adaptation in the Bradford cone space, RGB-to-XYZ matrices from primaries, and readable
// names for white points.
#include "cmm/ColorMath.h"

#include <QString>

namespace Qorva::CMM {

struct sNamedWhitePoint {
    char name[32];
    sCIExyY white;
};

extern const sMatrix3 kBradford;

sMatrix3 multiplyMatrix3(const sMatrix3& a, const sMatrix3& b);
bool adaptationMatrix(sMatrix3& result, const sCIEXYZ& source, const sCIEXYZ& destination, const sMatrix3* cone = nullptr);
bool adaptXYZ(sCIEXYZ& result, const sCIEXYZ& sourceWhite, const sCIEXYZ& destinationWhite, const sCIEXYZ& value);
bool adaptMatrixToD50(sMatrix3& m, const sCIExyY& sourceWhite);
bool rgbToXYZMatrix(sMatrix3& result, const sCIExyY& white, const sCIExyY primaries[3]);
int fillTemperatureWhitePoints(sNamedWhitePoint* entries);
double temperatureFromWhitePoint(const sCIExyY& xy);
QString whitePointName(const sCIExyY& xy);

} // namespace Qorva::CMM
