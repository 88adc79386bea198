#pragma once
// Names, version texts and small desktop services of this product.
#include <QString>
#include <QUrl>
#include <Qt>

namespace Qorva {

QString productName();
QString productDisplayName();
QString productNameLower();
QString productVersion();
QString productVersionText();
int productId();
// 2 in the standalone program, 1 in the plug-in worker, which sets it once at start-up.
int applicationKind();
void setApplicationKind(int kind);

// Opens an address or a local file with the desktop's handler; false when the desktop could not
// open it, so that callers can tell the user.
bool openUrl(const QUrl& url);

// The mouse buttons that are down at this moment.
Qt::MouseButtons queryMouseButtons();

} // namespace Qorva
