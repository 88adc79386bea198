#pragma once
// One item of the maker's news feed.
#include <QDateTime>
#include <QString>

namespace Qorva::GUI {

struct Notification
{
    QDateTime date; // null when the item had none
    QString title;
    QString description; // rich text as the feed gives it
    QString link;
    bool read = false; // false for an item first met in this run
};

} // namespace Qorva::GUI
