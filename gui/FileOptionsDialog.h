#pragma once
// The frame every dialog of the program derives from: a frameless QDialog that paints its own
// rounded body, an optional title band (application icon, title, close, maximize and menu
// buttons) and casts a soft shadow through a companion top-level window. Also the small helpers
// the dialogs and the styles share: the title-bar margin, the application icon, skinned PNG
// icons, the soft rectangular shadow and the interface font.
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QLayout;
class QPainter;
class QToolButton;

namespace Qorva::GUI {

class FileOptionsDialog;

// The shadow of a FileOptionsDialog: a translucent frameless window that stays around the dialog
// and is the dialog's parent object.
class ShadowDialogWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ShadowDialogWidget(QWidget* parent);

    FileOptionsDialog* dialog = nullptr;
    int blurRadius = 4;
    int shadowOffset = 3;

    // The rendered shadow; null while it is stale.
    const QPixmap& cachedShadow() const { return cache; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void renderCache();

    QPixmap cache;
};

class FileOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    enum TitleFlag {
        Movable = 0x01,
        Resizable = 0x02,
        AppIcon = 0x04,
        TitleText = 0x08,
        CloseButton = 0x10,
        TitleBarMargin = 0x20,
        MaximizeButton = 0x40,
        MenuButton = 0x80,
    };
    // Flags that paint the band's separator and that reserve the band in a layout.
    static constexpr int SeparatorMask = 0x5c;
    static constexpr int MarginMask = 0x7c;
    // Height of the title band before scaling.
    static constexpr int BandHeight = 27;

    FileOptionsDialog(QWidget* parent, int titleFlags, Qt::WindowFlags flags = {});
    ~FileOptionsDialog() override;

    int flags() const { return titleFlags; }
    QToolButton* titleCloseButton() const { return closeButton; }
    QToolButton* titleMaximizeButton() const { return maximizeButton; }
    QToolButton* titleMenuButton() const { return menuButton; }
    bool isMaximizedFrame() const { return maximized; }
    // The border region under the last hit test (0 none, 1 left … 8 bottom-right).
    int hitRegion() const { return resizeRegion; }

protected slots:
    void maximizeWindow();
    void closeWindow();
    void buttonMenuClick();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    int titleFlags = 0;
    QToolButton* closeButton = nullptr;
    QToolButton* maximizeButton = nullptr;
    QToolButton* menuButton = nullptr;
    QIcon appIcon;
    QPoint pressPos;
    bool resizing = false;
    int resizeRegion = 0;
    QPoint lastGlobalPos;
    bool maximized = false;
    QRect restoreGeometry;

private:
    // The shadow window made with the dialog: its parent while it stays the dialog's parent, and
    // still deleted with the dialog when the dialog is put elsewhere (as a widget in a panel).
    QPointer<ShadowDialogWidget> companionWidget;
    ShadowDialogWidget* shadow() const;
    void placeShadow(const QPoint& pos, const QSize& size);
    void placeTitleButtons(int width);
    void centreOnShow();
    bool hitTest(const QPoint& pos);
    void resizeTo(QPoint global);
};

// Adds the title band's 27 px (unscaled) to the layout's top margin when the flags reserve it.
void AddTitleBarMargin(QLayout* layout, int flags);
void ApplyAppIcon(QWidget* widget);
// ":/png/Resources/<name>", else ":/png/<name>".
QPixmap LoadPngPixmap(const QString& name);
// An icon from "<base>-normal.png", "-pressed.png", "-hot.png", "-disabled.png" and
// "-pressed-disabled.png", each where it exists.
QIcon LoadStateIcon(const QString& baseName);
// A soft shadow along the right and bottom sides of r.
void PaintSoftShadow(QPainter* painter, const QRect& r, int extent, int depth, double opacity);

} // namespace Qorva::GUI

// The interface font, registering the embedded Roboto face on first need.
QFont getRobotoFont();
