#include "gui/ColorSpaceSliders.h"

#include "gui/ColorSet.h"
#include "gui/KitSettings_p.h"
#include "gui/SliderAndSpinBox.h"
#include "storage/core/ElementTraits.h"

#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace Qorva::GUI {

namespace {

struct RowSetup {
    const char* label;
    Qt::GlobalColor start;
    Qt::GlobalColor end;
    int minimum;
    int maximum;
};

// Rows of each colour space, in channel order; the Lab a and b rows are offset by 128.
struct SpaceRows {
    int rows;
    RowSetup row[4];
};
const SpaceRows kSpaces[5] = {
    { 1, { { "L", Qt::black, Qt::white, 0, 100 } } },
    { 1, { { "L", Qt::black, Qt::white, 0, 100 } } },
    { 3, { { "R", Qt::black, Qt::red, 0, 255 }, { "G", Qt::black, Qt::green, 0, 255 }, { "B", Qt::black, Qt::blue, 0, 255 } } },
    { 4, { { "C", Qt::white, Qt::cyan, 0, 100 }, { "M", Qt::white, Qt::magenta, 0, 100 },
           { "Y", Qt::white, Qt::yellow, 0, 100 }, { "K", Qt::white, Qt::black, 0, 100 } } },
    { 3, { { "L", Qt::black, Qt::white, 0, 100 }, { "a", Qt::green, Qt::magenta, -128, 127 },
           { "b", Qt::blue, Qt::yellow, -128, 127 } } },
};

int roundHalfAway(double v) { return int(std::lround(v)); }

// The row value of component c (0..1) of row r in colour space i, and back.
int rowValue(int space, int r, float c)
{
    if (space == DataStorage::ColorModelRGB)
        return roundHalfAway(255.0 * c);
    if (space == DataStorage::ColorModelLab && r > 0)
        return roundHalfAway(255.0 * c) - 128;
    return roundHalfAway(100.0 * c);
}

float componentOf(int space, int r, int value)
{
    if (space == DataStorage::ColorModelRGB)
        return float(value) / 255.0f;
    if (space == DataStorage::ColorModelLab && r > 0)
        return float(value + 128) / 255.0f;
    return float(value) / 100.0f;
}

} // namespace

unsigned ColorSpaceSliders::channelMaskOf(int colorSpace)
{
    switch (colorSpace) {
    case 1: return 0x2;
    case 2: return 0x1C;
    case 3: return 0x1E0;
    case 4: return 0xE00;
    case 5: return 0x1000;
    case 7: return 0x2002;
    default: return 0;
    }
}

ColorSpaceSliders::ColorSpaceSliders(QWidget* parent)
    : QWidget(parent)
    , lastEmitted(DataStorage::ColorModelRGB)
{
    DataStorage::ColorExchange::metaTypeId();
    rowsLayout = new QVBoxLayout(this);
    for (auto& row : rows) {
        row = new SliderAndSpinBox(this);
        rowsLayout->addWidget(row);
    }
    DataStorage::ColorExchange start;
    int space = DataStorage::ColorModelRGB;
    {
        const std::shared_ptr<ColorSet> set = ColorSet::instance();
        start = set->foreground();
    }
    if (start.model == DataStorage::ColorModelNone) {
        if (start.channel == 0)
            start = DataStorage::ColorExchange(QColor(Qt::white));
        else
            space = DataStorage::ColorModelGray;
    } else {
        space = start.model;
    }
    setColorSpace(space);
    onColorChanged(start);
    for (SliderAndSpinBox* row : rows)
        connect(row, &SliderAndSpinBox::valueChanged, this, &ColorSpaceSliders::onSliderAndSpinBoxChanged);
    onLanguageChanged(this, [this] { Retranslate(); });
    Retranslate();
}

std::array<SliderAndSpinBox*, 4> ColorSpaceSliders::rowsInUse(int& count) const
{
    count = 0;
    std::array<SliderAndSpinBox*, 4> used {};
    if (m_colorSpace < 0 || m_colorSpace > 4)
        return used;
    const int n = kSpaces[m_colorSpace].rows;
    if (n == 1) {
        used[0] = rows[1];
        count = 1;
    } else {
        for (int i = 0; i < n; ++i)
            used[std::size_t(i)] = rows[std::size_t(i)];
        count = n;
    }
    return used;
}

DataStorage::ColorExchange ColorSpaceSliders::inColorSpace(const DataStorage::ColorExchange& color) const
{
    if (color.model == m_colorSpace)
        return color;
    DataStorage::PixelFormat format(channelMask, int(DataStorage::ElementFloat));
    DataStorage::ColorExchange target(format, {}, nullptr);
    color.convertTo(target);
    return target;
}

void ColorSpaceSliders::setColorSpace(int index)
{
    m_colorSpace = index;
    channelMask = channelMaskOf(index);
    for (QSpacerItem*& spacer : spacers) {
        if (spacer) {
            rowsLayout->removeItem(spacer);
            delete spacer;
            spacer = nullptr;
        }
    }
    for (SliderAndSpinBox* row : rows)
        row->hide();

    const int bits = __builtin_popcount(channelMask);
    const int spacerCount = bits >= 4 ? 5 : bits == 3 ? 4 : bits == 2 ? 3 : 0;
    for (int k = 0; k < spacerCount; ++k) {
        spacers[std::size_t(k)] = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        rowsLayout->insertItem(2 * k, spacers[std::size_t(k)]);
    }

    m_channelCount = 0;
    if (index < 0 || index > 4)
        return;
    const DataStorage::ColorExchange c = inColorSpace(current);
    int count = 0;
    const auto used = rowsInUse(count);
    const SpaceRows& rowsOfSpace = kSpaces[index];
    for (int r = 0; r < count; ++r) {
        SliderAndSpinBox* row = used[std::size_t(r)];
        const RowSetup& rs = rowsOfSpace.row[r];
        const QSignalBlocker blocker(row);
        row->setLabelText(QString::fromLatin1(rs.label));
        row->setSliderColors(QColor(rs.start), QColor(rs.end));
        row->setRange(rs.minimum, rs.maximum);
        row->setValue(rowValue(index, r, c.components[r]));
        row->show();
    }
    m_channelCount = count;
}

void ColorSpaceSliders::onColorChanged(Qorva::DataStorage::ColorExchange color)
{
    if (m_colorSpace < 1 || m_colorSpace > 4)
        return;
    const DataStorage::ColorExchange c = inColorSpace(color);
    int count = 0;
    const auto used = rowsInUse(count);
    for (int r = 0; r < count; ++r) {
        const QSignalBlocker blocker(used[std::size_t(r)]);
        used[std::size_t(r)]->setValue(rowValue(m_colorSpace, r, c.components[r]));
    }
}

void ColorSpaceSliders::setColor(DataStorage::ColorExchange color)
{
    current = color;
    onColorChanged(color);
}

void ColorSpaceSliders::onSliderAndSpinBoxChanged(int)
{
    DataStorage::ColorExchange r = inColorSpace(current);
    if (m_colorSpace < 1 || m_colorSpace > 4)
        return;
    int count = 0;
    const auto used = rowsInUse(count);
    for (int i = 0; i < count; ++i)
        r.components[i] = componentOf(m_colorSpace, i, used[std::size_t(i)]->value());
    current = r;
    if (!lastEmitted.equals(current, true)) {
        lastEmitted = current;
        emit colorChanged(lastEmitted);
    }
}

void ColorSpaceSliders::SetSlidersAccordingColorSpace()
{
    const int space = kitSettingsGroup(QString()).value(QStringLiteral("colorSpaceForPopup"), 2).toInt();
    setContextMenuPolicy(space == 1 ? Qt::NoContextMenu : Qt::CustomContextMenu);
    setColorSpace(space);
}

void ColorSpaceSliders::Retranslate()
{
    const QString hint = QCoreApplication::translate("ColorComponentClass", "ColorComponent_Sliders_HINT");
    for (SliderAndSpinBox* row : rows)
        row->setToolTip(hint);
}

} // namespace Qorva::GUI
