#pragma once
// The kit's tab bar: tabs that can be dragged to new places, tab icons that follow a movie, and a
// current tab that blinks in a colour the style paints; and a tab widget that uses such a bar.
#include <QMovie>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QVector>

namespace Qorva::GUI {

class BlinkColor;

// A movie whose frames become tab icons.
class Movie : public QMovie
{
    Q_OBJECT

public:
    using QMovie::QMovie;
};

class TabBar : public QTabBar
{
    Q_OBJECT
    Q_PROPERTY(bool dragableTabs READ dragableTabs WRITE setDragableTabs)
    Q_PROPERTY(bool usesContextMenuButton READ usesContextMenuButton WRITE setUsesContextMenuButton)

public:
    explicit TabBar(QWidget* parent = nullptr);
    ~TabBar() override;

    bool dragableTabs() const { return isMovable(); }
    void setDragableTabs(bool on) { setMovable(on); }
    bool usesContextMenuButton() const { return contextMenuButton; }
    void setUsesContextMenuButton(bool on) { contextMenuButton = on; }

    // The tab's icon follows the movie's frames (null: no movie).
    void setTabMovie(int index, Movie* movie);
    Movie* tabMovie(int index) const;
    // Blinks the tab from the bar's active-tab colour to `colour` `count` times; −1 when none.
    void startBlink(int index, const QColor& colour, int blinks = 3, int period = 600);
    int blinkIndex() const { return blink; }
    BlinkColor* blinkAnimation() const;

signals:
    void contextMenuClicked(QPoint pos);
    void tabCloseClicked(int index);

protected:
    // The size a tab needs for its text and icon, the current one in bold where the look asks.
    QSize tabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void onNextAnimationFrame();
    void onTabMoved(int from, int to);
    void _q_closeTab();
    void onCurrentChanged(int index);
    QSize tabSizeHint(int index, QString text, QIcon icon) const;
    void On_BlickColorChanged(QColor value);
    void On_BlickColorFinished();

private:
    struct TabRecord
    {
        bool flag = false;
        QPointer<Movie> movie;
    };
    QVector<TabRecord> records;
    int blink = -1;
    QPointer<QObject> blinkObject;
    bool contextMenuButton = false;
};

class TabWidget : public QTabWidget
{
    Q_OBJECT
    Q_PROPERTY(bool dragableTabs READ dragableTabs WRITE setDragableTabs)

public:
    explicit TabWidget(QWidget* parent = nullptr);

    bool dragableTabs() const;
    void setDragableTabs(bool on);
    TabBar* bar() const { return tabs; }

signals:
    void contextMenuClicked(QPoint pos);
    void tabCloseClicked(int index);

private:
    TabBar* tabs = nullptr;
};

} // namespace Qorva::GUI
