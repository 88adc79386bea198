#include "gui/NewsContainer.h"

#include "app/AppSettings.h"
#include "app/QorvaApplication.h"

#include <QLocale>
#include <QXmlStreamReader>

namespace Qorva::GUI {

namespace {

SettingsGroupRW seenGroup(const QString& lang)
{
    const QString name = QStringLiteral("Components/Notifications/%1").arg(lang);
    if (QorvaApplication* app = QorvaApplication::instance())
        return app->settingsGroup(name);
    return applicationSettingsGroup(name);
}

// The text of the element just started: its last character token that is not only white space.
QString elementText(QXmlStreamReader& reader)
{
    QString text;
    int depth = 1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (--depth == 0)
                break;
        } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
            text = reader.text().toString();
        } else if (token == QXmlStreamReader::Invalid) {
            break;
        }
    }
    return text;
}

// "Tue, 1 Dec 2026 10:00:00 +0000": the zone is cut off and the time read as local time.
QDateTime publicationTime(const QString& text)
{
    return QLocale(QLocale::English).toDateTime(text.left(25).simplified(), QStringLiteral("ddd, d MMM yyyy HH:mm:ss"));
}

void readItem(QXmlStreamReader& reader, NewsContainer::Items& into)
{
    auto item = std::make_shared<Notification>();
    qint64 key = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid)
            return;
        if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("item")) {
            if (key != 0)
                into[key] = item;
            return;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("title")) {
            item->title = elementText(reader);
        } else if (name == QLatin1String("description")) {
            item->description = elementText(reader);
        } else if (name == QLatin1String("link")) {
            item->link = elementText(reader);
        } else if (name == QLatin1String("pubDate")) {
            const QDateTime date = publicationTime(elementText(reader));
            if (date.isValid()) {
                key = date.toMSecsSinceEpoch();
                item->date = date;
            }
        } else {
            reader.skipCurrentElement();
        }
    }
}

} // namespace

NewsContainer::~NewsContainer() { saveSeen(language); }

NewsContainer::Items NewsContainer::readFeed(const QByteArray& feed)
{
    Items found;
    QXmlStreamReader reader(feed);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("item"))
            readItem(reader, found);
    }
    return found;
}

void NewsContainer::parse()
{
    if (raw.isEmpty())
        return;
    merge(readFeed(raw));
}

void NewsContainer::merge(const Items& feed)
{
    bool changed = false;
    for (auto it = items.begin(); it != items.end();) {
        if (feed.count(it->first) == 0 && (!it->second || it->second->read)) {
            it = items.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (const auto& [key, item] : feed) {
        auto found = items.find(key);
        if (found == items.end()) {
            items.emplace(key, item);
            changed = true;
        } else if (!found->second) {
            found->second = item;
            item->read = true;
            changed = true;
        }
    }
    if (changed && !feed.empty()) {
        dirty = true;
        emit newsChanged();
        return;
    }
    // dirty stays as it was: read marks given since the last save must still be saved.
    if (changed || state == Unseen)
        emit newsChanged();
}

void NewsContainer::loadSeen(const QString& lang)
{
    if (lang.isEmpty())
        return;
    language = lang;
    items.clear();
    const SettingsGroupRW group = seenGroup(lang);
    for (const QString& key : group.childKeys())
        items.emplace(group.value(key).toLongLong(), nullptr);
}

void NewsContainer::saveSeen(const QString& lang)
{
    if (!dirty)
        return;
    dirty = false;
    if (lang.isEmpty())
        return;
    SettingsGroupRW group = seenGroup(lang);
    for (const QString& key : group.childKeys())
        group.remove(key);
    int n = 0;
    for (const auto& [key, item] : items) {
        if (item && item->read)
            group.setValue(QString::number(++n), key);
    }
}

void NewsContainer::markAll(bool read)
{
    bool changed = false;
    for (auto& [key, item] : items) {
        if (item && item->read != read) {
            item->read = read;
            changed = true;
        }
    }
    if (!changed)
        return;
    // The read marks are part of the seen-list: save them with it.
    dirty = true;
    emit newsChanged();
}

int NewsContainer::unseenCount() const
{
    int count = 0;
    for (const auto& [key, item] : items) {
        if (item && !item->read)
            ++count;
    }
    return count;
}

} // namespace Qorva::GUI
