#pragma once
// The program's colour chooser: a hue/saturation field with a value strip, a web-colour field,
// component rows for five colour models, history swatches, sixteen custom colours and an
// eyedropper that samples the screen. History and custom colours persist in the settings.
#include "cmm/ColorExchange.h"
#include "gui/FileOptionsDialog.h"

#include <QColor>
#include <QCursor>
#include <QDialog>
#include <QFrame>
#include <QMenu>
#include <QPixmap>

#include <array>
#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class QDialogButtonBox;
class QLineEdit;
class QToolButton;

namespace Qorva::GUI {

class SliderAndSpinBox;

// A picker that samples colours outside a modeless dialog.
class IColorSource
{
public:
    virtual ~IColorSource() = default;
    // The dialog became visible without being modal, or was hidden or destroyed.
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    // Whether there is something to take at a global position under the hovering mouse.
    virtual bool canPick(QPoint globalPos) = 0;
    // Fills out, or leaves it with model 0 when there is nothing to take.
    virtual void pick(DataStorage::ColorExchange& out, QPoint globalPos) = 0;
};

// What custom cells and history swatches share: a colour, and a drag that starts once a left
// press has moved farther than the drag distance.
class ColorFrame : public QFrame
{
    Q_OBJECT

public:
    explicit ColorFrame(QWidget* parent, const DataStorage::ColorExchange& colour);
    ~ColorFrame() override;

    const DataStorage::ColorExchange& color() const { return m_color; }
    void setColor(const DataStorage::ColorExchange& colour);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    QColor shownColor();

    DataStorage::ColorExchange m_color;
    bool pressed = false;
    QPoint pressPos;
};

class ColorCell : public ColorFrame
{
    Q_OBJECT

public:
    explicit ColorCell(QWidget* parent = nullptr);

signals:
    void colorSelected(Qorva::DataStorage::ColorExchange color);
    void activeCell();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class ColorLabel : public ColorFrame
{
    Q_OBJECT

public:
    explicit ColorLabel(QWidget* parent = nullptr);

signals:
    void takeMyColor(Qorva::DataStorage::ColorExchange color);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// The hue/saturation field: hue grows left to right, saturation bottom to top, value 200.
class ColorPicker : public QFrame
{
    Q_OBJECT

public:
    explicit ColorPicker(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    int hue() const { return m_hue; }
    int sat() const { return m_sat; }

signals:
    void newCol(int h, int s);

public slots:
    void setColor(int h, int s);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPoint markerPoint(int h, int s) const;

    int m_hue = 0;
    int m_sat = 0;
    QPixmap pix;
};

// The vertical value strip beside the field.
class ColorLuminancePicker : public QWidget
{
    Q_OBJECT

public:
    explicit ColorLuminancePicker(QWidget* parent = nullptr);
    ~ColorLuminancePicker() override;
    int value() const { return val; }
    int yOf(int value) const;
    int valueAt(int y) const;

signals:
    void currentColorChanged(QColor color);
    void colorSelected(QColor color);
    void newHsv(int h, int s, int v);

public slots:
    void setColor(int h, int s, int v);
    void setColor(int h, int s);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void setVal(int v);

    std::unique_ptr<QPixmap> pix;
    int hue = 100;
    int sat = 100;
    int val = 100;
};

class ColorDialog : public FileOptionsDialog
{
    Q_OBJECT

public:
    enum Mode { RGB, LAB, HSL, GRAY, CMYK };
    static constexpr int CustomCellCount = 16;

    explicit ColorDialog(IColorSource* source = nullptr, QWidget* parent = nullptr);
    ~ColorDialog() override;

    // Runs a modal dialog on the colour; the chosen colour, or the transparent value.
    static DataStorage::ColorExchange getColor(const DataStorage::ColorExchange& initial, QWidget* parent,
                                               const QString& title);
    // Makes both colour-dialog hooks open this dialog.
    static void InstallAsDefault();
    // A modeless dialog opened by the hook exists.
    static bool modelessDialogOpen;

    void setCurrentColor(const DataStorage::ColorExchange& color);
    const DataStorage::ColorExchange& currentColor() const { return current; }
    const DataStorage::ColorExchange& resultColor() const { return result; }
    int mode() const { return m_mode; }

    // The form's parts, for the program's own use and for tests.
    ColorPicker* colorPicker() const;
    ColorLuminancePicker* luminancePicker() const;
    QLineEdit* hexField() const;
    SliderAndSpinBox* row(int i) const { return rows[std::size_t(i)]; }
    ColorLabel* historyLabel(int i) const;
    ColorCell* cell(int i) const { return cells[std::size_t(i)]; }
    QAbstractButton* eyedropperButton() const;
    QAbstractButton* addToCustomButton() const;
    QDialogButtonBox* buttonBox() const;
    QAction* modeAction(int mode) const { return modeActions[std::size_t(mode)]; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

signals:
    void colorSelected(Qorva::DataStorage::ColorExchange color);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private slots:
    void setNewHsv(int h, int s, int v);
    void onColorValueChanged();
    void setColorModeRGB(bool checked);
    void setColorModeLAB(bool checked);
    void setColorModeHSL(bool checked);
    void setColorModeGRAY(bool checked);
    void setColorModeCMYK(bool checked);
    void onTextChanged(QString text);
    void onColorSelected(Qorva::DataStorage::ColorExchange color);
    void onActiveCell();
    void on_btAddToCustomColors_clicked(bool used);
    void onColorLabelDoubleClick(Qorva::DataStorage::ColorExchange color);
    void doRGB();
    void doLab();
    void doHSL();
    void doGray();
    void doCMYK();

private:
    struct Form;

    void buildForm();
    void loadColors();
    void saveColors();
    void onEyedropperToggled(bool checked);
    void pickScreenColor();
    void setColorMode(int mode, bool checked);
    void writeRows(bool fromSwitch);
    void updateSliders() { writeRows(false); }
    void updateHexText();
    void updatePickers();
    void updateCurrentLabel();
    void takeColor(const DataStorage::ColorExchange& color);
    void pushHoverCursor();
    void popHoverCursor();
    QWidget* popupAncestor() const;
    // The widget that opened the dialog: the parent given at construction, which the frame's
    // shadow window stands between.
    QWidget* owner() const;

    std::unique_ptr<Form> ui;
    IColorSource* source = nullptr;
    bool sourceIdle = true;
    DataStorage::ColorExchange result;
    DataStorage::ColorExchange current;
    int m_mode = RGB;
    int nextCustomCell = 0;
    std::vector<ColorCell*> cells;
    QCursor eyedropCursor;
    bool hoverCursorSet = false;
    std::array<QAction*, 5> modeActions {};
    std::array<SliderAndSpinBox*, 4> rows {};
    std::vector<QColor> hueStops;
    QMenu modeMenu;
    bool picking = false;
};

} // namespace Qorva::GUI
