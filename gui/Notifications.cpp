#include "gui/Notifications.h"

#include "app/QorvaApplication.h"
#include "app/WebAddresses.h"
#include "gui/NewsWidgetsContainer.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace Qorva::GUI {

Notifications::Notifications(QNetworkAccessManager* networkManager) : manager(networkManager)
{
    qRegisterMetaType<NewsContainer::eState>("Qorva::GUI::NewsContainer::eState");
    QorvaApplication* app = QorvaApplication::instance();
    if (!manager) {
        if (app) {
            manager = &app->networkManager;
        } else {
            ownManager = std::make_unique<QNetworkAccessManager>();
            manager = ownManager.get();
        }
    }
    container = std::make_shared<NewsContainer>();
    container->loadSeen(QorvaApplication::language());
    timer.setInterval(4 * 60 * 60 * 1000);
    connect(&timer, &QTimer::timeout, this, &Notifications::onTimer);
    timer.start();
    if (app)
        connect(app, &QorvaApplication::languageChanged, this, &Notifications::onLanguageChanged);
    connect(container.get(), &NewsContainer::newsChanged, this, &Notifications::onNewsChanged);
    url = QUrl(newsFeedUrl(QorvaApplication::language()));
    if (!app || app->isNetworkReady)
        QTimer::singleShot(0, this, &Notifications::onTimer);
    else
        connect(app, &QorvaApplication::networkReady, this, &Notifications::onTimer);
}

Notifications::~Notifications()
{
    timer.stop();
    dropReply();
}

NewsWidgetsContainer* Notifications::newsWidgets(QWidget* parent)
{
    if (!widgets)
        widgets = new NewsWidgetsContainer(container, parent);
    return widgets;
}

bool Notifications::mayFetch() const
{
    const QorvaApplication* app = QorvaApplication::instance();
    return !app || !app->noInternet;
}

void Notifications::onTimer()
{
    if (!url.isValid() || !mayFetch())
        return;
    redirects = 0;
    startRequest(url);
}

void Notifications::dropReply()
{
    if (!reply)
        return;
    QNetworkReply* old = reply;
    reply = nullptr;
    disconnect(old, nullptr, this, nullptr);
    old->abort();
    old->deleteLater();
}

void Notifications::startRequest(const QUrl& address)
{
    dropReply();
    container->raw.clear();
    // The feed and every redirect stay on HTTPS: a downgrade would let anyone on the way write it.
    if (address.scheme() != QLatin1String("https")) {
        qWarning() << "News feed: refused an address that is not HTTPS:" << address.toString();
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    reply = manager->get(request);
    connect(reply, &QNetworkReply::readyRead, this, &Notifications::onReadyRead);
    connect(reply, &QNetworkReply::metaDataChanged, this, &Notifications::onMetaDataChanged);
    connect(reply, &QNetworkReply::finished, this, &Notifications::onFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &Notifications::onError);
}

void Notifications::onMetaDataChanged()
{
    if (!reply || sender() != reply)
        return;
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isValid())
        return;
    if (++redirects > maxRedirects) {
        qWarning() << "News feed: more than" << maxRedirects << "redirects";
        dropReply();
        container->raw.clear();
        return;
    }
    startRequest(reply->url().resolved(target));
}

void Notifications::onReadyRead()
{
    if (!reply || sender() != reply)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        reply->readAll();
        return;
    }
    if (container->raw.size() + reply->bytesAvailable() > maxFeedBytes) {
        qWarning() << "News feed: larger than" << maxFeedBytes << "bytes";
        dropReply();
        container->raw.clear();
        return;
    }
    container->raw += reply->readAll();
}

void Notifications::onError(QNetworkReply::NetworkError)
{
    if (!reply || sender() != reply)
        return;
    QNetworkReply* old = reply;
    reply = nullptr;
    disconnect(old, nullptr, this, nullptr);
    old->deleteLater();
}

void Notifications::onFinished()
{
    if (!reply || sender() != reply)
        return;
    const bool finished = reply->isFinished();
    QNetworkReply* old = reply;
    reply = nullptr;
    disconnect(old, nullptr, this, nullptr);
    old->deleteLater();
    if (finished)
        container->parse();
}

void Notifications::onLanguageChanged(const QString& lang)
{
    url = QUrl(newsFeedUrl(lang));
    container->saveSeen(container->language);
    container->loadSeen(lang);
    const QorvaApplication* app = QorvaApplication::instance();
    if ((!app || app->isNetworkReady) && mayFetch())
        QTimer::singleShot(0, this, &Notifications::onTimer);
}

void Notifications::onNewsChanged()
{
    const auto state = container->unseenCount() > 0 ? NewsContainer::Unseen : NewsContainer::NoUnseen;
    if (state == container->state)
        return;
    container->state = state;
    emit stateChanged(state);
}

} // namespace Qorva::GUI
