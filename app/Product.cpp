#include "app/Product.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QWidget>
#include <QApplication>

#include <atomic>

namespace Qorva {

QString productName() { return QStringLiteral("Hushwright"); }

QString productDisplayName()
{
    static const char* const text = "Hushwright AI";
    if (QCoreApplication::instance())
        return QCoreApplication::translate("ProductName", text);
    return QString::fromUtf8(text);
}

QString productNameLower() { return productName().toLower(); }
QString productVersion() { return QStringLiteral("13.2"); }
QString productVersionText() { return QStringLiteral("13.2.3334.30558 app (64bit)"); }
int productId() { return 8; }

namespace {
std::atomic<int> g_applicationKind{2};
}

int applicationKind() { return g_applicationKind.load(std::memory_order_relaxed); }

void setApplicationKind(int kind) { g_applicationKind.store(kind, std::memory_order_relaxed); }

bool openUrl(const QUrl& url)
{
    const bool opened = QDesktopServices::openUrl(url);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (QWidget* window = app->activeWindow())
            window->raise();
    }
    return opened;
}

Qt::MouseButtons queryMouseButtons()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::mouseButtons();
    return Qt::NoButton;
}

} // namespace Qorva
