#pragma once
// A layout that lines widgets up horizontally and, when they do not fit, scrolls them sideways
// with two arrow buttons at its ends; every widget is masked to the part inside the visible area.
#include <QLayout>
#include <QList>
#include <QRect>

class QToolButton;

namespace Qorva::GUI {

class ScrolledHBoxLayout : public QLayout
{
    Q_OBJECT

public:
    // Pixels one click scrolls.
    static constexpr int Step = 24;

    explicit ScrolledHBoxLayout(QWidget* parent = nullptr);
    ~ScrolledHBoxLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    QWidget* scrollLeftButton() const;
    QWidget* scrollRightButton() const;
    QRect visibleRect() const { return visibleArea; }
    int hiddenOnLeft() const { return hiddenLeft; }
    int hiddenOnRight() const { return hiddenRight; }

private slots:
    void OnScrollClicked();

private:
    static bool isScrolled(QLayoutItem* item);
    void renewMask(QWidget* widget) const;
    void updateButtons();

    QToolButton* leftButton = nullptr;
    QToolButton* rightButton = nullptr;
    QList<QLayoutItem*> items;
    QRect visibleArea;
    int hiddenLeft = 0;
    int hiddenRight = 0;
};

} // namespace Qorva::GUI
