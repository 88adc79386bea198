#pragma once
// The program's shared colour set: foreground, background and 25 numbered custom colours, read
// from the settings when the one instance comes into existence and written back when its last
// holder lets it go.
#include "cmm/ColorExchange.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace Qorva::GUI {

class IColorSource;

struct CustomColorEntry {
    QString name;
    DataStorage::ColorExchange color;
    // 0xAARRGGBB of the colour; an alpha byte of 0 (at most 0xFFFFFF) means unset.
    std::uint32_t drawed = 0;
};

class ColorSet : public QObject
{
    Q_OBJECT

public:
    static constexpr int CustomCount = 25;
    static constexpr const char* SettingsGroup = "Components/SharedColorSet";

    // The live set, or a new one read from the settings when nobody holds one.
    static std::shared_ptr<ColorSet> instance();

    ~ColorSet() override;

    const DataStorage::ColorExchange& foreground() const { return m_foreground; }
    const DataStorage::ColorExchange& background() const { return m_background; }
    const CustomColorEntry& custom(int index) const { return m_custom[std::size_t(index)]; }

    // A colour source the colour-dialog hook hands to a modeless dialog; not owned.
    IColorSource* dialogHost = nullptr;

signals:
    void foregroundChanged(Qorva::DataStorage::ColorExchange color);
    void backgroundChanged(Qorva::DataStorage::ColorExchange color);
    void customChanged(int index);
    void foregroundInstalled(Qorva::DataStorage::ColorExchange color);
    void backgroundInstalled(Qorva::DataStorage::ColorExchange color);

public slots:
    void setForegroundColor(Qorva::DataStorage::ColorExchange color);
    void setBackgroundColor(Qorva::DataStorage::ColorExchange color);
    void setCustomColor(int index, Qorva::DataStorage::ColorExchange color);

private:
    ColorSet();
    void read();
    void write() const;

    DataStorage::ColorExchange m_foreground;
    DataStorage::ColorExchange m_background;
    std::array<CustomColorEntry, CustomCount> m_custom;
};

} // namespace Qorva::GUI
