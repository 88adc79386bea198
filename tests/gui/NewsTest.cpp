#include "app/AppSettings.h"
#include "gui/NewsButton.h"
#include "gui/NewsItem.h"
#include "gui/NewsWidgetsContainer.h"
#include "gui/Notifications.h"

#include <QDir>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace Qorva::GUI;

// The settings of these tests live in a file of their own.
class TestSettings
{
public:
    TestSettings() : qsettings(dir.filePath("news.ini"), QSettings::IniFormat), store(&qsettings)
    {
        Qorva::setApplicationSettings(&store);
    }
    ~TestSettings() { Qorva::setApplicationSettings(nullptr); }
    QStringList seen(const QString& lang)
    {
        QStringList list;
        qsettings.beginGroup("Components/Notifications/" + lang);
        for (const QString& key : qsettings.childKeys())
            list << key + "=" + qsettings.value(key).toString();
        qsettings.endGroup();
        return list;
    }
    void setSeen(const QString& lang, const QList<qint64>& keys)
    {
        int n = 0;
        for (qint64 key : keys)
            qsettings.setValue(QString("Components/Notifications/%1/%2").arg(lang).arg(++n), key);
    }

    QTemporaryDir dir;
    QSettings qsettings;
    Qorva::TSettings<QSettings> store;
};

QByteArray rssItem(const char* title, const char* date, const char* link = "https://www.qorva.example/news")
{
    return QByteArray("<item><title>") + title + "</title><link>" + link + "</link><description>About "
           + title + "</description><pubDate>" + date + "</pubDate></item>";
}

QByteArray rss(const QList<QByteArray>& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>" + items.join("")
           + "</channel></rss>";
}

qint64 keyOf(const char* date)
{
    return QLocale(QLocale::English).toDateTime(date, "ddd, d MMM yyyy HH:mm:ss").toMSecsSinceEpoch();
}

const char* const day1 = "Tue, 1 Dec 2026 10:00:00";
const char* const day2 = "Wed, 2 Dec 2026 10:00:00";
const char* const day3 = "Thu, 3 Dec 2026 10:00:00";

TEST(NewsFeed, ReadsItemsWithValidDatesOnly)
{
    const QByteArray feed = rss({rssItem("first", "Tue, 1 Dec 2026 10:00:00 +0000"),
                                 "<item><title>no date</title></item>",
                                 "<item><title>bad date</title><pubDate>yesterday</pubDate></item>",
                                 "<item><title><![CDATA[<i>cdata</i>]]></title><pubDate> Wed, 2 Dec 2026 10:00:00 GMT</pubDate></item>",
                                 rssItem("twin", day1)})
                            + "<item><title>cut";
    const NewsContainer::Items items = NewsContainer::readFeed(feed);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.at(keyOf(day1))->title, "twin") << "same time: the later item stays";
    EXPECT_EQ(items.at(keyOf(day2))->title, "<i>cdata</i>");
    EXPECT_EQ(items.at(keyOf(day1))->description, "About twin");
    EXPECT_EQ(items.at(keyOf(day1))->link, "https://www.qorva.example/news");
    EXPECT_FALSE(items.at(keyOf(day1))->read);
}

TEST(NewsFeed, MergeKeepsSeenMarksAndUnreadItems)
{
    TestSettings settings;
    settings.setSeen("en", {keyOf(day1), 12345});
    NewsContainer news;
    news.loadSeen("en");
    ASSERT_EQ(news.items.size(), 2u);

    QSignalSpy changed(&news, &NewsContainer::newsChanged);
    news.merge(NewsContainer::readFeed(rss({rssItem("seen before", day1), rssItem("new", day2)})));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(news.dirty);
    EXPECT_EQ(news.items.size(), 2u) << "the remembered key no feed holds is gone";
    EXPECT_TRUE(news.items.at(keyOf(day1))->read) << "seen in an earlier run";
    EXPECT_FALSE(news.items.at(keyOf(day2))->read);

    // A feed without both: the read item goes, the unread one stays.
    news.merge(NewsContainer::readFeed(rss({rssItem("newest", day3)})));
    EXPECT_EQ(news.items.count(keyOf(day1)), 0u);
    EXPECT_EQ(news.items.count(keyOf(day2)), 1u);
    EXPECT_EQ(news.unseenCount(), 2);

    news.saveSeen("en");
    EXPECT_EQ(settings.seen("en"), QStringList()) << "nothing read yet";

    // Marks given in the panel are saved, even after a merge that changed nothing.
    news.markAll(true);
    news.merge(NewsContainer::readFeed(rss({rssItem("new", day2), rssItem("newest", day3)})));
    news.saveSeen("en");
    EXPECT_EQ(settings.seen("en"), QStringList({"1=" + QString::number(keyOf(day2)), "2=" + QString::number(keyOf(day3))}));
}

TEST(NewsItem, TitlesAndLinksAreEscapedAndOnlyWebLinksOpen)
{
    struct Case
    {
        const char* title;
        const char* link;
        const char* html;
    };
    const Case cases[] = {
        {"<b>Big</b> & bold", "", "&lt;b&gt;Big&lt;/b&gt; &amp; bold"},
        {"Click", "javascript:alert(1)", "Click"},
        {"Local", "file:///etc/passwd", "Local"},
        {"Fine", "https://www.qorva.example/a?b=1&c=\"2\"",
         "<a href=\"https://www.qorva.example/a?b=1&amp;c=&quot;2&quot;\">Fine</a>"},
        {"<i>x</i>", "http://www.qorva.example/\"><script>", "<a href=\"http://www.qorva.example/&quot;&gt;&lt;script&gt;\">&lt;i&gt;x&lt;/i&gt;</a>"},
    };
    for (const Case& c : cases) {
        Notification item;
        item.title = c.title;
        item.link = c.link;
        EXPECT_EQ(NewsItem::titleHtml(item), c.html) << c.title;
    }
    EXPECT_FALSE(NewsItem::openLink("file:///etc/passwd"));
    EXPECT_FALSE(NewsItem::openLink("javascript:alert(1)"));
}

// The network the product sees: the maker's reserved host is this machine, HTTPS on the test
// server (trusted only here), HTTP on a listener that must never be asked.
class LoopbackNetwork : public QNetworkAccessManager
{
public:
    quint16 httpsPort = 0;
    quint16 httpPort = 0;
    QSslConfiguration tls;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        QNetworkRequest mapped(request);
        QUrl url = request.url();
        if (url.host() == "news.qorva.example") {
            url.setHost("localhost");
            url.setPort(url.scheme() == "https" ? httpsPort : httpPort);
        }
        mapped.setUrl(url);
        mapped.setSslConfiguration(tls);
        return QNetworkAccessManager::createRequest(op, mapped, data);
    }
};

std::vector<QString> titlesShown(QWidget& panel)
{
    std::vector<QString> titles;
    for (NewsItem* item : panel.findChildren<NewsItem*>()) {
        if (item->isHidden())
            continue;
        const QList<QLabel*> labels = item->findChildren<QLabel*>();
        titles.push_back(labels.at(1)->text());
    }
    return titles;
}

TEST(NewsPanel, ShowsItemsOldestFirstAndMarksThemRead)
{
    TestSettings settings;
    LoopbackNetwork nowhere; // nothing listens on port 1: the controller's own fetch fails at once
    nowhere.httpsPort = nowhere.httpPort = 1;
    Notifications controller(&nowhere);
    auto news = controller.news();
    QWidget popup;
    NewsWidgetsContainer* panel = controller.newsWidgets(&popup);
    EXPECT_EQ(controller.newsWidgets(&popup), panel);
    (new QVBoxLayout(&popup))->addWidget(panel);
    popup.resize(300, 400);
    popup.show();
    EXPECT_TRUE(titlesShown(popup).empty()) << "no items: the panel stays as it is";
    popup.hide();

    NewsButton button;
    QObject::connect(&controller, &Notifications::stateChanged, &button, &NewsButton::setState);
    QSignalSpy state(&controller, &Notifications::stateChanged);
    news->merge(NewsContainer::readFeed(rss({rssItem("third", day3), rssItem("first", day1), rssItem("second", day2)})));
    ASSERT_EQ(state.count(), 1) << news->unseenCount() << " " << news->state;
    EXPECT_EQ(state.at(0).at(0).toInt(), int(NewsContainer::Unseen));
    EXPECT_TRUE(button.isAnimating()) << "the button blinks";

    popup.show();
    QCoreApplication::processEvents();
    const std::vector<QString> titles = titlesShown(popup);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_TRUE(titles[0].contains(">first<"));
    EXPECT_TRUE(titles[1].contains(">second<"));
    EXPECT_TRUE(titles[2].contains(">third<"));
    EXPECT_EQ(news->unseenCount(), 0);
    ASSERT_EQ(state.count(), 2);
    EXPECT_EQ(state.at(1).at(0).toInt(), int(NewsContainer::NoUnseen));
    EXPECT_FALSE(button.isAnimating());
    QDir().mkpath(QORVA_TEST_OUTPUT_DIR);
    popup.grab().save(QString(QORVA_TEST_OUTPUT_DIR) + "/NewsPanel.png");
}

TEST(NewsButton, BlinksWhileThereAreUnseenItems)
{
    NewsButton button(nullptr, QSize(0, 24));
    EXPECT_FALSE(button.property("qorvaIconSize").isValid()) << "a size that is not positive means the default";
    EXPECT_EQ(button.property("qorvaIcon").toString(), "topbar/notifications");
    EXPECT_EQ(button.toolTip(), "Notifications");
    EXPECT_EQ(button.statusTip(), "Notifications_HINT");

    button.setState(NewsContainer::Unseen);
    EXPECT_TRUE(button.isAnimating());
    EXPECT_FALSE(button.isHighlighted()) << "starts dark";
    struct Step
    {
        int value;
        bool lit;
    };
    for (const Step& step : {Step{30, false}, Step{51, true}, Step{100, true}, Step{50, false}}) {
        button.onAnimation(step.value);
        EXPECT_EQ(button.isHighlighted(), step.lit) << step.value;
    }
    button.setEnabled(false);
    button.onAnimation(80);
    EXPECT_FALSE(button.isAnimating()) << "a disabled button does not blink";
    button.setEnabled(true);
    button.onAnimation(80);
    EXPECT_TRUE(button.isHighlighted());
    button.setState(NewsContainer::NoUnseen);
    EXPECT_FALSE(button.isAnimating());
}

// A loopback HTTPS server with a certificate made for the test.
class FeedServer : public QTcpServer
{
public:
    std::function<QByteArray(const QByteArray& path)> respond;
    QList<QByteArray> paths;
    QSslCertificate certificate;
    QSslKey key;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (!buffer->contains("\r\n\r\n"))
                return;
            const QByteArray path = buffer->split(' ').value(1);
            paths << path;
            socket->write(respond(path));
            socket->disconnectFromHost();
        });
        socket->startServerEncryption();
    }
};

QByteArray answer(const QByteArray& status, const QByteArray& body, const QByteArray& extra = {})
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/rss+xml\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

class NewsFetch : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS library";
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=localhost",
                                  "-addext", "subjectAltName=DNS:localhost"});
        ASSERT_TRUE(openssl.waitForFinished(30000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().constData();
        QFile certFile(dir.filePath("cert.pem")), keyFile(dir.filePath("key.pem"));
        ASSERT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        server.certificate = QSslCertificate(certFile.readAll());
        server.key = QSslKey(keyFile.readAll(), QSsl::Ec);
        ASSERT_FALSE(server.certificate.isNull());
        ASSERT_FALSE(server.key.isNull());
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        ASSERT_TRUE(plainHttp.listen(QHostAddress::LocalHost));
        network.httpsPort = server.serverPort();
        network.httpPort = plainHttp.serverPort();
        network.tls = QSslConfiguration::defaultConfiguration();
        network.tls.setCaCertificates({server.certificate});
    }

    // Runs one fetch of the controller to its end (the reply finished or dropped).
    std::unique_ptr<Notifications> fetch()
    {
        auto controller = std::make_unique<Notifications>(&network);
        EXPECT_TRUE(QTest::qWaitFor([&] { return requestsDone(); }, 20000));
        QTest::qWait(50);
        return controller;
    }
    bool requestsDone() const { return network.findChildren<QNetworkReply*>().isEmpty() && !server.paths.isEmpty(); }

    TestSettings settings;
    QTemporaryDir dir;
    FeedServer server;
    QTcpServer plainHttp;
    LoopbackNetwork network;
};

TEST_F(NewsFetch, FetchesTheFeedAndFollowsARelativeRedirect)
{
    server.respond = [](const QByteArray& path) {
        if (path.startsWith("/rss.php"))
            return answer("301 Moved Permanently", rss({rssItem("from the redirect", day3)}), "Location: /moved/feed\r\n");
        return answer("200 OK", rss({rssItem("moved", day1), rssItem("also", day2)}));
    };
    auto controller = fetch();
    ASSERT_EQ(server.paths.size(), 2);
    const QUrlQuery query(QUrl("https://x" + server.paths[0]));
    EXPECT_EQ(query.queryItemValue("lang"), "en");
    EXPECT_EQ(query.queryItemValue("appid"), "8");
    EXPECT_EQ(server.paths[1], "/moved/feed");
    auto news = controller->news();
    ASSERT_EQ(news->items.size(), 2u) << "the redirect's own body is ignored";
    EXPECT_EQ(news->items.at(keyOf(day1))->title, "moved");
    EXPECT_EQ(news->state, NewsContainer::Unseen);
    EXPECT_FALSE(plainHttp.hasPendingConnections());
}

TEST_F(NewsFetch, RefusesDowngradesLoopsAndOversizedFeeds)
{
    struct Case
    {
        const char* why;
        std::function<QByteArray(const QByteArray&)> respond;
        int requests;
    };
    const QByteArray big = rss({rssItem("big", day1), QByteArray(Notifications::maxFeedBytes, ' ')});
    const Case cases[] = {
        {"a redirect to plain HTTP",
         [](const QByteArray&) { return answer("301 Moved Permanently", "", "Location: http://news.qorva.example/rss.php\r\n"); }, 1},
        {"a redirect loop", [](const QByteArray&) { return answer("302 Found", "", "Location: /rss.php?again\r\n"); },
         1 + Notifications::maxRedirects},
        {"a feed over the cap", [&](const QByteArray&) { return answer("200 OK", big); }, 1},
        {"an error status", [](const QByteArray&) { return answer("404 Not Found", rss({rssItem("404", day1)})); }, 1},
    };
    for (const Case& c : cases) {
        server.paths.clear();
        server.respond = c.respond;
        auto controller = fetch();
        EXPECT_EQ(server.paths.size(), c.requests) << c.why;
        EXPECT_TRUE(controller->news()->items.empty()) << c.why;
        EXPECT_FALSE(plainHttp.hasPendingConnections()) << c.why << ": the HTTP listener was asked";
    }
}

TEST_F(NewsFetch, ALanguageSwitchSavesTheOldSeenListAndFetchesTheNewFeed)
{
    settings.setSeen("de", {keyOf(day3)});
    server.respond = [](const QByteArray& path) {
        if (path.contains("lang=de"))
            return answer("200 OK", rss({rssItem("neu", day3)}));
        return answer("200 OK", rss({rssItem("one", day1), rssItem("two", day2)}));
    };
    auto controller = fetch();
    auto news = controller->news();
    ASSERT_EQ(news->items.size(), 2u);
    news->markAll(true);

    server.paths.clear();
    controller->onLanguageChanged("de");
    EXPECT_EQ(settings.seen("en"), QStringList({"1=" + QString::number(keyOf(day1)), "2=" + QString::number(keyOf(day2))}));
    EXPECT_EQ(news->language, "de");
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsDone(); }, 20000));
    QTest::qWait(50);
    ASSERT_EQ(server.paths.size(), 1);
    EXPECT_TRUE(server.paths[0].contains("lang=de"));
    ASSERT_EQ(news->items.size(), 1u);
    EXPECT_TRUE(news->items.at(keyOf(day3))->read) << "seen under German before";
    EXPECT_EQ(news->state, NewsContainer::NoUnseen);
}

} // namespace
