#include "app/ActionSet.h"
#include "app/Product.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTranslator>
#include <QUrl>
#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

// A German menu, as a translation file would give it; the display name is renamed too.
class GermanMenu : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const QByteArray c(context), s(source);
        if (c == "ProductName" && s == "Hushwright AI")
            return QStringLiteral("Flüsterer KI");
        if (c != "MacMenu")
            return {};
        if (s == "About QORVA")
            return QStringLiteral("Über QORVA");
        if (s == "%1 home page...")
            return QStringLiteral("Startseite von %1...");
        if (s == "&help...")
            return QStringLiteral("&Hilfe...");
        if (s == "&Open...")
            return QStringLiteral("Ö&ffnen...");
        return {};
    }
    bool isEmpty() const override { return false; }
};

TEST(ActionSet, TextsWithAndWithoutATranslator)
{
    using A = Qorva::ActionSet;
    EXPECT_EQ(A::aboutText(), "About QORVA Hushwright AI...");
    EXPECT_EQ(A::homePageText(), "QORVA Hushwright AI home page...");
    EXPECT_EQ(A::helpText(), "QORVA Hushwright AI &help...");
    EXPECT_EQ(A::openText(), "&Open...");
    EXPECT_EQ(A::webSiteText(), "QORVA web-site");

    GermanMenu german;
    QCoreApplication::installTranslator(&german);
    EXPECT_EQ(A::aboutText(), QString::fromUtf8("Über QORVA Flüsterer KI..."));
    EXPECT_EQ(A::homePageText(), QString::fromUtf8("Startseite von QORVA Flüsterer KI..."));
    EXPECT_EQ(A::helpText(), QString::fromUtf8("QORVA Flüsterer KI &Hilfe..."));
    EXPECT_EQ(A::openText(), QString::fromUtf8("Ö&ffnen..."));
    EXPECT_EQ(A::saveText(), "&Save...") << "untranslated texts stay English";
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(A::aboutText(), "About QORVA Hushwright AI...");
}

class UrlSink : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

TEST(Product, OpenUrlTellsWhetherTheDesktopOpenedIt)
{
    UrlSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("qorvatest"), &sink, "open");
    EXPECT_TRUE(Qorva::openUrl(QUrl(QStringLiteral("qorvatest://page"))));
    EXPECT_EQ(sink.opened.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("qorvatest"));
    EXPECT_FALSE(Qorva::openUrl(QUrl(QStringLiteral("qorvanohandler://page"))));
}

} // namespace

#include "ActionSetTest.moc"
