#pragma once
// Up to four colour component rows that edit one colour in a chosen colour space (grey, RGB, CMYK
// or Lab), with expanding spacers around the rows in use.
#include "cmm/ColorExchange.h"

#include <QWidget>

#include <array>

class QSpacerItem;
class QVBoxLayout;

namespace Qorva::GUI {

class SliderAndSpinBox;

class ColorSpaceSliders : public QWidget
{
    Q_OBJECT

public:
    explicit ColorSpaceSliders(QWidget* parent = nullptr);

    // The channels of a colour space index (bit n = channel id n).
    static unsigned channelMaskOf(int colorSpace);

    void setColorSpace(int index);
    int colorSpace() const { return m_colorSpace; }
    int channelCount() const { return m_channelCount; }
    const DataStorage::ColorExchange& color() const { return current; }
    SliderAndSpinBox* row(int i) const { return rows[std::size_t(i)]; }

signals:
    void colorChanged(Qorva::DataStorage::ColorExchange color);

public slots:
    void setColor(DataStorage::ColorExchange color);
    void onSliderAndSpinBoxChanged(int);
    void onColorChanged(Qorva::DataStorage::ColorExchange color);
    void SetSlidersAccordingColorSpace();

private slots:
    void Retranslate();

private:
    DataStorage::ColorExchange inColorSpace(const DataStorage::ColorExchange& color) const;
    // The rows in use, in the order of the colour space's channels.
    std::array<SliderAndSpinBox*, 4> rowsInUse(int& count) const;

    int m_channelCount = 0;
    std::array<SliderAndSpinBox*, 4> rows {};
    QVBoxLayout* rowsLayout = nullptr;
    std::array<QSpacerItem*, 5> spacers {};
    DataStorage::ColorExchange current;
    int m_colorSpace = DataStorage::ColorModelRGB;
    unsigned channelMask = 0;
    DataStorage::ColorExchange lastEmitted;
};

} // namespace Qorva::GUI
