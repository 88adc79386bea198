#pragma once
// The kit's colour swatch: shows one ColorExchange, opens the colour dialog through the hook,
// takes colour drops, reports hovering and changes, and is emptied by the right mouse button.
// Also the drawing of a swatch and its frame, which the styles and the colour palette share.
#include "cmm/ColorExchange.h"
#include "gui/StyleOptions.h"

#include <QColor>
#include <QWidget>

class QImage;
class QMimeData;
class QPainter;

namespace Qorva::GUI {

// Lets the colour dialog's eyedropper read the colour of the swatch under the mouse.
class IColorExchanger
{
public:
    virtual ~IColorExchanger() = default;
    // The colour at the widget-local point; true when one was given.
    virtual bool colorAt(int x, int y, DataStorage::ColorExchange& out) = 0;
};

// The frame of a swatch.
struct SwatchFrame {
    QColor color;
    int width = 0;       // 0: no frame
    int radius = 0;      // 0: square corners
    bool bevel = false;  // dark top-left and light bottom-right, or a gradient frame when rounded
    bool innerLine = false;  // a line in the palette's window colour between frame and colour
};

// The frame every swatch starts with.
SwatchFrame defaultSwatchFrame();

// The grey of a colour as a disabled swatch shows it: (11 r + 16 g + 5 b) / 32, same alpha.
QRgb swatchGrey(QRgb colour);

// The drawing option of a swatch showing a colour in a frame on a widget.
StyleOptionColorSwatch swatchOption(const QWidget* widget, const QColor& colour, const SwatchFrame& frame);

// Draws a swatch by its option into the option's rectangle: the colour (grey when disabled, the
// style's empty-colour pattern when its alpha is 0), or `content` in its place, inside the frame.
void drawColorSwatch(const QStyle* style, const StyleOptionColorSwatch& option, QPainter* painter,
                     const QImage* content = nullptr);

} // namespace Qorva::GUI

Q_DECLARE_INTERFACE(Qorva::GUI::IColorExchanger, "IColorExchanger")

namespace Qorva::GUI {

class ColorWidget : public QWidget, public IColorExchanger
{
    Q_OBJECT
    Q_INTERFACES(Qorva::GUI::IColorExchanger)

public:
    explicit ColorWidget(QWidget* parent = nullptr);
    ~ColorWidget() override;

    const DataStorage::ColorExchange& color() const { return m_color; }
    QColor displayColor() const { return m_displayColor; }
    bool isEmpty() const { return m_displayColor.alpha() == 0; }
    void setFrameStyle(const SwatchFrame& frame);
    SwatchFrame frameStyle() const { return frame; }
    void clearColor();

    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    // 0: a left release opens the dialog; 1: a left press selects and a double click opens the
    // dialog; 2: a left press selects.
    int clickMode() const { return m_clickMode; }
    void setClickMode(int mode) { m_clickMode = mode; }
    bool clearable() const { return m_clearable; }
    void setClearable(bool on) { m_clearable = on; }

    bool colorAt(int x, int y, DataStorage::ColorExchange& out) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void colorSelected(Qorva::DataStorage::ColorExchange color);
    void colorChanged(Qorva::DataStorage::ColorExchange color);
    void colorDropped();
    void colorHoverEnter(Qorva::DataStorage::ColorExchange color);
    void colorHoverLeave();
    void changed(int id);

public slots:
    void setColor(Qorva::DataStorage::ColorExchange color);

private slots:
    void callColorDlg();
    void onColorSelected(Qorva::DataStorage::ColorExchange);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void watchWindowDrops();
    static bool offersColour(const QMimeData* data);

    void takeColor(const DataStorage::ColorExchange& color);

    QColor m_displayColor { 0, 0, 0, 0 };
    DataStorage::ColorExchange m_color;
    bool m_clearable = true;
    SwatchFrame frame;
    int m_id = -1;
    int m_clickMode = 1;
};

} // namespace Qorva::GUI
