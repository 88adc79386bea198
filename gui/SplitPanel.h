#pragma once
// The three tool-bar buttons of an image window's split views: a menu of split modes (tabbed
// Before/After or one of the two split layouts, vertical or horizontal), a swap of the two views,
// and a menu of view backgrounds (white, grey, black or a custom colour). The buttons follow the
// window's split state and the choices are kept in the settings.
#include <QColor>
#include <QObject>
#include <QString>

#include <array>

class QMenu;
class QToolButton;
class QWidget;

namespace Qorva::GUI {

class SplitViewWindow;

class SplitPanel : public QObject
{
    Q_OBJECT

public:
    // Mode buttons in the split-mode menu, and background buttons in the background menu.
    enum ModeButton { Tabs, Vertical1, Vertical2, Horizontal1, Horizontal2, ModeButtonCount };
    enum BackgroundButton { White, Grey, Black, Custom, BackgroundButtonCount };
    static constexpr QRgb DefaultCustomColor = 0xff1c0c58;

    explicit SplitPanel(QObject* parent = nullptr);

    // Builds the menus and appends the three buttons to toolBarWidget's layout (which must exist).
    // The settings group is the name passed to the application's settings (empty: its own group).
    void setup(QWidget* toolBarWidget, SplitViewWindow* window, const QString& settingsGroup);
    void loadSettings();
    void saveSettings();
    // Stores the custom colour, repaints its swatch and, when the custom button is checked, sets
    // the window's background to it.
    void setCustomColor(const QColor& colour);

    QColor customColor() const { return custom; }
    QColor greyColor() const { return grey; }
    QToolButton* splitModeButton() const { return modeButton; }
    QToolButton* swapButton() const { return swap; }
    QToolButton* backgroundButton() const { return background; }
    QMenu* splitModeMenu() const { return modeMenu; }
    QMenu* backgroundMenu() const { return backgroundMenuPtr; }
    QToolButton* modeMenuButton(ModeButton b) const { return modeButtons[std::size_t(b)]; }
    QToolButton* backgroundMenuButton(BackgroundButton b) const { return backgroundButtons[std::size_t(b)]; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void customColorMenuExec(QPoint pt);

private slots:
    void setSplitMode();
    void splitModeChanged(int mode);
    void splitDirectionChanged(int dir);
    void menuExec();
    void Retranslate();

private:
    QToolButton* modeButtonFor(int mode, int direction) const;
    void followWindow(int direction);
    void applyBackgroundButton(QToolButton* button);
    void applyModeButton(QToolButton* button);
    void setWindowBackground(const QColor& colour);
    void paintCustomSwatch();
    QColor backgroundColorOf(int index) const;

    SplitViewWindow* window = nullptr;
    QString group;
    QToolButton* modeButton = nullptr;
    QToolButton* swap = nullptr;
    QToolButton* background = nullptr;
    QMenu* modeMenu = nullptr;
    QMenu* backgroundMenuPtr = nullptr;
    std::array<QToolButton*, ModeButtonCount> modeButtons {};
    std::array<QToolButton*, BackgroundButtonCount> backgroundButtons {};
    QColor grey;
    QColor custom;
};

} // namespace Qorva::GUI
