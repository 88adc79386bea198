#pragma once
// Answers the next modal window of type W (a message box, a file dialog, an options dialog) from
// a zero-delay timer, as a user would, once it is the active modal widget: the answer runs on it.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace FormatTest {

// Polls every 5 ms for about ten seconds.
template <class W>
void answerModal(std::function<void(W*)> answer, int triesLeft = 2000)
{
    QTimer::singleShot(triesLeft == 2000 ? 0 : 5, [answer, triesLeft] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        // A framed dialog may sit below its shadow window: look for a shown modal one too.
        for (QWidget* each : QApplication::allWidgets())
            if (!w && each->isVisible() && each->isModal())
                w = qobject_cast<W*>(each);
        if (!w) {
            if (triesLeft > 0)
                answerModal<W>(answer, triesLeft - 1);
            return;
        }
        answer(w);
    });
}

// Clicks the standard button of the first button box of a modal window.
inline void clickStandardButton(QWidget* w, QDialogButtonBox::StandardButton which)
{
    for (QDialogButtonBox* box : w->findChildren<QDialogButtonBox*>())
        if (QPushButton* b = box->button(which)) {
            b->click();
            return;
        }
}

} // namespace FormatTest
