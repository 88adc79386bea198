#pragma once
// The maker's addresses: the web site, the news feed and the support mailbox, all under the
// maker's domain, and the product's pages built from them in the current interface language.
#include <QString>

namespace Qorva {

// The maker's web domain, given to Qt as organisation domain.
QString makerDomain();
// The maker's web site (HTTP), without a trailing '/'.
QString makerWebSite();
// The news feed on the maker's news server (HTTPS, path "/rss.php", no query).
QString makerNewsFeed();
QString makerSupportEmail();

// The product's home page in the current interface language ("en" without an application).
QString productHomePageUrl();
// The news feed with its query items, for the current interface language.
QString newsFeedUrl();
// The same for a given language code.
QString newsFeedUrl(const QString& language);

} // namespace Qorva
