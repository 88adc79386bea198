#pragma once
// Two collapsible containers. RollupBar holds one content widget at an edge of a window: rolled
// out it shows the content beside its roll button, rolled up only the button, and hovering then
// opens the content in a popup. RollupBox is a titled box whose body rolls up under its header
// with an animation; RollupHeaderWidget is its header strip, also used alone as a section header.
#include <QAbstractButton>
#include <QBrush>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QToolButton;

namespace Qorva::GUI {

class RollupBar : public QWidget
{
    Q_OBJECT

public:
    // Dock sides as Qt's dock widget areas: 1 left, 2 right, 4 top, 8 bottom.
    RollupBar(QWidget* parent = nullptr, int dockSide = 0, QWidget* content = nullptr);
    ~RollupBar() override;

    void setDockSide(int side);
    int dockSide() const { return side; }
    void setWidget(QWidget* content);
    QWidget* widget() const { return content; }
    // The owner's buttons that roll the bar up and out; one may serve both.
    void setButtons(QAbstractButton* collapseButton, QAbstractButton* expandButton);
    void setButtonBackgrounds(const QBrush& expanded, const QBrush& collapsed);
    void setLocked(bool rollable);
    bool isRollable() const { return rollable; }
    void setExpanded(bool expand);
    bool isExpanded() const { return expanded; }
    bool isPopupVisible() const;
    // Whether a hover has started the popup's delay.
    bool isPopupPending() const { return showTimer.isActive(); }
    // Whether leaving has started the popup's closing delay.
    bool isHidePending() const { return hideTimer.isActive(); }
    QToolButton* rollButton() const { return rollupBtn; }
    QWidget* popupWindow() const { return popup; }

signals:
    void expandChanged(bool expanded);

public slots:
    void showPopup();
    void hidePopup();

protected slots:
    void my_rollupBtn_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hasCustomButtons() const { return collapseButton || expandButton; }
    void leaveTest();
    void refreshIcons();
    void refreshBackground();
    void takeContentBack();

    int side = 0;
    QPointer<QWidget> content;
    QWidget* popup = nullptr;
    QBoxLayout* barLayout = nullptr;
    QBoxLayout* popupLayout = nullptr;
    QToolButton* rollupBtn = nullptr;
    bool expanded = true;
    bool rollable = true;
    QPointer<QAbstractButton> collapseButton;
    QPointer<QAbstractButton> expandButton;
    QBrush expandedBackground;
    QBrush collapsedBackground;
    QTimer showTimer;
    QTimer hideTimer;
};

class RollupHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RollupHeaderWidget(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void applyPalette();
};

class RollupBox;

// Drives the box's height while the roll animation runs.
class cAnimationHelper : public QVariantAnimation
{
public:
    using QVariantAnimation::QVariantAnimation;

protected:
    void updateCurrentValue(const QVariant& value) override;
};

class RollupBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit RollupBox(QWidget* parent = nullptr);

    void setExpanded(bool expand, bool animate);
    bool isExpanded() const { return expanded; }
    QString text() const;
    void setText(const QString& text);
    QWidget* widget() const { return content; }
    QWidget* header() const { return headerWidget; }
    QWidget* body() const { return bodyWidget; }
    QToolButton* expanderButton() const { return expander; }
    QCheckBox* checkBox() const { return check; }
    QToolButton* menuButton() const { return menu; }
    // Whether clicks of the user animate.
    void setAnimated(bool on) { animate = on; }
    // The height rolled out: content, body margins and header.
    int fullHeight() const;

signals:
    void CheckClicked(bool flag);
    void expandChanged(bool val, bool animate);
    void expandClicked(bool val);

public slots:
    void setChecked(bool checked);
    void doExpand(bool val, bool animate = true) { setExpanded(val, animate); }
    void doRollup(bool val, bool animate = true) { setExpanded(!val, animate); }

private slots:
    void OnExpandToggled(bool on);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    friend class cAnimationHelper;
    void setWidget(QWidget* widget, bool deleteOld);
    int headerHeight() const;
    void layContent();

    cAnimationHelper* animation = nullptr;
    QLabel* title = nullptr;
    QCheckBox* check = nullptr;
    QToolButton* menu = nullptr;
    QToolButton* expander = nullptr;
    RollupHeaderWidget* headerWidget = nullptr;
    QWidget* bodyWidget = nullptr;
    QPointer<QWidget> content;
    bool expanded = false;
    bool animate = true;
    bool busy = true;
};

} // namespace Qorva::GUI
