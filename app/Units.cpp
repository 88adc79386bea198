#include "app/Units.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdint>

namespace Qorva::Units {

namespace {
constexpr double epsilon = static_cast<double>(1e-6f);
}

const Unit table[unitCount] = {
    {"px", "pixels", 0.0, 0},     {"in", "inches", 25.4, 3},      {"mm", "mm", 1.0, 1},
    {"cm", "cm", 10.0, 2},        {"pt", "points", 0.35277, 3},   {"pc", "picas", 4.23333, 3},
    {"pr", "percent", 0.0, 0},
};

double convert(double value, const Unit* from, const Unit* to, double dpi)
{
    if (std::fabs(dpi) <= epsilon)
        return 0.0;
    if (from == to)
        return value;
    const double pixelMm = 25.4 / dpi;
    const double mm = (from->mmPerUnit != 0.0 ? from->mmPerUnit : pixelMm) * value;
    if (to->mmPerUnit == 0.0)
        return mm / pixelMm;
    double r = mm / to->mmPerUnit;
    if (to->decimals != 0) {
        const double f = std::pow(10.0, to->decimals);
        double scaled = r * f;
        scaled += scaled < 0 ? -0.5 : 0.5;
        // Out of the 32-bit range the value stays unrounded rather than overflowing.
        if (std::fabs(scaled) < 2147483647.0)
            r = static_cast<std::int32_t>(scaled) / f;
    }
    return r;
}

double convertWithPercent(double value, const Unit* from, const Unit* to, double dpi, int reference)
{
    if (from == to)
        return value;
    if (from == &percent()) {
        if (std::fabs(value) <= epsilon)
            return 0.0;
        return convert(reference * (value / 100.0), &pixels(), to, dpi);
    }
    if (to == &percent()) {
        if (reference == 0)
            return 0.0;
        return convert(value, from, &pixels(), dpi) * 100.0 / reference;
    }
    return convert(value, from, to, dpi);
}

QString formatValue(double value, const Unit* unit, int pixelDecimals)
{
    int max = unit->decimals;
    if (max == 0 && unit->shortKey[0] != '\0' && unit->shortKey[1] == 'x')
        max = pixelDecimals;
    int decimals = max;
    int m = 1;
    for (int i = 0; i < max; ++i, m *= 10) {
        const double scaled = m * value;
        if (scaled - std::floor(scaled) <= epsilon) {
            decimals = i;
            break;
        }
    }
    return QStringLiteral("%1").arg(value, 0, 'f', decimals);
}

QString displayName(int index)
{
    if (index < 0 || index >= unitCount)
        return {};
    return QCoreApplication::translate("Measure", table[index].name);
}

QString shortName(const QString& shortKey)
{
    if (shortKey == QLatin1String("pr"))
        return QStringLiteral("%");
    const QByteArray key = shortKey.toLatin1();
    return QCoreApplication::translate("Measure", key.constData(), "Short");
}

} // namespace Qorva::Units
