#pragma once
// The news feed controller: fetches the maker's feed over HTTPS every four hours and when the
// language changes, merges it into the shared item list and says whether there are unseen items.
#include "gui/NewsContainer.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QWidget;

namespace Qorva::GUI {

class NewsWidgetsContainer;

class Notifications : public QObject
{
    Q_OBJECT

public:
    // The feed is fetched through manager, or the application's network manager when none is given.
    explicit Notifications(QNetworkAccessManager* manager = nullptr);
    ~Notifications() override;

    NewsWidgetsContainer* newsWidgets(QWidget* parent);
    std::shared_ptr<NewsContainer> news() const { return container; }

    // Limits of a fetch: redirects followed and bytes of the feed.
    static constexpr int maxRedirects = 5;
    static constexpr qint64 maxFeedBytes = 1 << 20;

    QUrl url;

signals:
    void stateChanged(Qorva::GUI::NewsContainer::eState state);

public slots:
    void onFinished();
    void onReadyRead();
    void onMetaDataChanged();
    void onError(QNetworkReply::NetworkError code);
    void onTimer();
    void onLanguageChanged(const QString& lang);
    void onNewsChanged();

private:
    void startRequest(const QUrl& address);
    void dropReply();
    bool mayFetch() const;

    QNetworkAccessManager* manager = nullptr;
    std::unique_ptr<QNetworkAccessManager> ownManager;
    QNetworkReply* reply = nullptr;
    QTimer timer;
    std::shared_ptr<NewsContainer> container;
    QPointer<NewsWidgetsContainer> widgets;
    int redirects = 0;
};

} // namespace Qorva::GUI
