#include "app/WebAddresses.h"

#include "app/ISettings.h"
#include "app/Product.h"
#include "app/QorvaApplication.h"

#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>

namespace Qorva {

// "example" is a reserved top-level domain: nothing the program sends can reach a real host.
QString makerDomain() { return QStringLiteral("qorva.example"); }
QString makerWebSite() { return QStringLiteral("http://www.") + makerDomain(); }
QString makerNewsFeed() { return QStringLiteral("https://news.") + makerDomain() + QStringLiteral("/rss.php"); }
QString makerSupportEmail() { return QStringLiteral("support@") + makerDomain(); }

QString productHomePageUrl()
{
    QString url = (makerWebSite() + QStringLiteral("/en/%1/index.php")).arg(productNameLower());
    url.replace(QStringLiteral("/en/"), QLatin1Char('/') + QorvaApplication::language() + QLatin1Char('/'));
    if (!url.contains(QLatin1Char('?')))
        url += QStringLiteral("?utm_source=btn");
    return url;
}

QString newsFeedUrl() { return newsFeedUrl(QorvaApplication::language()); }

QString newsFeedUrl(const QString& language)
{
    QUrl url(makerNewsFeed());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lang"), language);
    query.addQueryItem(QStringLiteral("appid"), QString::number(productId()));
    query.addQueryItem(QStringLiteral("platform"), platformName());
    query.addQueryItem(QStringLiteral("os"), QSysInfo::prettyProductName());
    query.addQueryItem(QStringLiteral("ver"), productVersion());
    url.setQuery(query);
    return url.toString();
}

} // namespace Qorva
