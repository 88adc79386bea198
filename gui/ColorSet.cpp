#include "gui/ColorSet.h"

#include "gui/KitSettings_p.h"

#include <QColor>

namespace Qorva::GUI {

namespace {

std::weak_ptr<ColorSet>& liveSet()
{
    static std::weak_ptr<ColorSet> set;
    return set;
}

constexpr std::uint32_t kUnsetLimit = 0xFFFFFF;

} // namespace

std::shared_ptr<ColorSet> ColorSet::instance()
{
    if (std::shared_ptr<ColorSet> set = liveSet().lock())
        return set;
    std::shared_ptr<ColorSet> set(new ColorSet);
    liveSet() = set;
    return set;
}

ColorSet::ColorSet()
    : m_foreground(QColor(Qt::black))
    , m_background(QColor(Qt::white))
{
    DataStorage::ColorExchange::metaTypeId();
    read();
}

ColorSet::~ColorSet()
{
    write();
}

void ColorSet::read()
{
    const SettingsGroupRW group = kitSettingsGroup(QString::fromLatin1(SettingsGroup));
    m_foreground = DataStorage::readColorExchange(group, "ForegroundColor", DataStorage::ColorExchange(QColor(Qt::black)));
    m_background = DataStorage::readColorExchange(group, "BackgroundColor", DataStorage::ColorExchange(QColor(Qt::white)));
    const SettingsGroupRO customs(group, QStringLiteral("customColors"));
    for (int n = 1; n <= CustomCount; ++n) {
        CustomColorEntry& entry = m_custom[std::size_t(n - 1)];
        const QString key = QString::number(n);
        entry.drawed = customs.value(key + QStringLiteral("/drawed"), 0u).toUInt();
        if (entry.drawed > kUnsetLimit) {
            entry.name = customs.value(key + QStringLiteral("/name"), QString()).toString();
            entry.color = DataStorage::readColorExchange(customs, key.toLatin1().constData(),
                                                         DataStorage::ColorExchange(QColor(Qt::transparent)));
        }
    }
}

void ColorSet::write() const
{
    SettingsGroupRW group = kitSettingsGroup(QString::fromLatin1(SettingsGroup));
    DataStorage::writeColorExchange(group, "ForegroundColor", m_foreground);
    DataStorage::writeColorExchange(group, "BackgroundColor", m_background);
    group.remove(QStringLiteral("customColors"));
    SettingsGroupRW customs(group, QStringLiteral("customColors"));
    for (int n = 1; n <= CustomCount; ++n) {
        const CustomColorEntry& entry = m_custom[std::size_t(n - 1)];
        const QString key = QString::number(n);
        if (entry.drawed > kUnsetLimit) {
            DataStorage::writeColorExchange(customs, key.toLatin1().constData(), entry.color);
            customs.setValue(key + QStringLiteral("/name"), entry.name);
        }
        customs.setValue(key + QStringLiteral("/drawed"), uint(entry.drawed));
    }
}

void ColorSet::setForegroundColor(Qorva::DataStorage::ColorExchange color)
{
    if (!m_foreground.equals(color, true)) {
        m_foreground = color;
        emit foregroundChanged(color);
    }
    emit foregroundInstalled(color);
}

void ColorSet::setBackgroundColor(Qorva::DataStorage::ColorExchange color)
{
    if (!m_background.equals(color, true)) {
        m_background = color;
        emit backgroundChanged(color);
    }
    emit backgroundInstalled(color);
}

void ColorSet::setCustomColor(int index, Qorva::DataStorage::ColorExchange color)
{
    if (unsigned(index) >= unsigned(CustomCount))
        return;
    CustomColorEntry& entry = m_custom[std::size_t(index)];
    const QRgb rgba = color.toQColor().rgba();
    const int a = qAlpha(rgba);
    if (int(entry.drawed >> 24) != a || (a != 0 && !entry.color.equals(color, true))) {
        if (a != 0) {
            entry.drawed = rgba;
            entry.color = color;
        } else {
            entry.drawed = 0;
        }
        emit customChanged(index);
    }
}

} // namespace Qorva::GUI
