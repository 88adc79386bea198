#pragma once
// The items of the news feed by publication time, with the per-language list of the items the
// user has seen, kept in the application settings.
#include "gui/Notification.h"

#include <QByteArray>
#include <QObject>

#include <map>
#include <memory>

namespace Qorva::GUI {

class NewsContainer : public QObject
{
    Q_OBJECT

public:
    enum eState : int { NoUnseen = 0, Unseen = 1 };
    Q_ENUM(eState)
    using Items = std::map<qint64, std::shared_ptr<Notification>>;

    ~NewsContainer() override;

    // The items of a feed by key (publication time in ms since the epoch); items without a valid
    // date are left out, and a later item with the same key replaces an earlier one.
    static Items readFeed(const QByteArray& feed);
    // Parses raw (when not empty) and merges it into items.
    void parse();
    void merge(const Items& feed);
    void loadSeen(const QString& lang);
    void saveSeen(const QString& lang);
    void markAll(bool read);
    int unseenCount() const;

    Items items;
    QByteArray raw;
    QString language;
    bool dirty = false;
    eState state = NoUnseen;

signals:
    void newsChanged();
};

} // namespace Qorva::GUI
