#include "app/ISettings.h"
#include "app/Product.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>
#include <QWindow>
#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

TEST(Product, NamesAndVersions)
{
    EXPECT_EQ(Qorva::productName(), "Hushwright");
    EXPECT_EQ(Qorva::productNameLower(), "hushwright");
    EXPECT_EQ(Qorva::productVersion(), "13.2");
    EXPECT_EQ(Qorva::productVersionText(), "13.2.3334.30558 app (64bit)");
    EXPECT_EQ(Qorva::productId(), 8);
    EXPECT_EQ(Qorva::applicationKind(), 2);
    EXPECT_EQ(Qorva::registryKeyPath(), "SOFTWARE\\QORVA\\Hushwright");
    EXPECT_EQ(Qorva::organizationName(), "QORVA");
}

// A translator that renames the product and the maker, as a translation file may.
class Renaming : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) != "ProductName")
            return {};
        if (QByteArray(source) == "Hushwright AI")
            return QStringLiteral("Flüsterer AI");
        if (QByteArray(source) == "QORVA")
            return QStringLiteral("  QORVA GmbH \t");
        return {};
    }
    bool isEmpty() const override { return false; }
};

TEST(Product, DisplayNamesFollowTranslations)
{
    EXPECT_EQ(Qorva::productDisplayName(), "Hushwright AI");
    EXPECT_EQ(Qorva::organizationDisplayName(), "QORVA");
    Renaming translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(Qorva::productDisplayName(), QString::fromUtf8("Flüsterer AI"));
    EXPECT_EQ(Qorva::organizationDisplayName(), "QORVA GmbH");
    QCoreApplication::removeTranslator(&translator);
}

TEST(Product, MouseButtonsHeldDown)
{
    QWindow window;
    window.resize(50, 50);
    window.show();
    EXPECT_EQ(Qorva::queryMouseButtons(), Qt::NoButton);
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mousePress(&window, Qt::MiddleButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(int(Qorva::queryMouseButtons()), 5);
    QTest::mouseRelease(&window, Qt::MiddleButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(Qorva::queryMouseButtons(), Qt::NoButton);
}

} // namespace
