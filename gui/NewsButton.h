#pragma once
// The notifications button of the top bar: it blinks while there are unseen news items.
#include "gui/IntAnimation.h"
#include "gui/NewsContainer.h"

#include <QToolButton>

namespace Qorva::GUI {

class NewsButton : public QToolButton
{
    Q_OBJECT

public:
    explicit NewsButton(QWidget* parent = nullptr, QSize iconSize = QSize(-1, -1));

    bool isAnimating() const { return animating != 0; }
    // Whether the icon is drawn lit now.
    bool isHighlighted() const { return animating != 0 && animValue > 50; }

public slots:
    void setState(Qorva::GUI::NewsContainer::eState state);
    void retranslateUi();
    void onAnimation(int value);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int animating = 0;
    int animValue = 0;
    IntAnimation animation;
};

} // namespace Qorva::GUI
