#pragma once
// The widget of one news item: date, title (a link when the item has a web address) and text.
#include "gui/Notification.h"

#include <QFrame>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace Qorva::GUI {

class NewsItem : public QFrame
{
    Q_OBJECT

public:
    NewsItem(std::shared_ptr<Notification> item, QWidget* parent = nullptr);

    // The title as rich text: escaped, and an anchor only for an http or https address.
    static QString titleHtml(const Notification& item);
    // Opens an http or https address with the desktop; anything else is refused.
    static bool openLink(const QString& link);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::shared_ptr<Notification> item;
    QVBoxLayout* layout = nullptr;
    QLabel* date = nullptr;
    QLabel* title = nullptr;
    QLabel* spare = nullptr;
    QLabel* description = nullptr;
};

} // namespace Qorva::GUI
