#pragma once
// Measuring units: a fixed table, conversions at a resolution, and the text of a measured value.
#include <QString>

namespace Qorva::Units {

struct Unit
{
    const char* shortKey;
    const char* name;
    double mmPerUnit; // 0 for pixels and percent
    int decimals;     // conversions into the unit round to this; 0 = no rounding
};

inline constexpr int unitCount = 7;
extern const Unit table[unitCount];

inline const Unit& pixels() { return table[0]; }
inline const Unit& percent() { return table[6]; }

double convert(double value, const Unit* from, const Unit* to, double dpi);
double convertWithPercent(double value, const Unit* from, const Unit* to, double dpi, int reference);
QString formatValue(double value, const Unit* unit, int pixelDecimals);
QString displayName(int index);
QString shortName(const QString& shortKey);

} // namespace Qorva::Units
