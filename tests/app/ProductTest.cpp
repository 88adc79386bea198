#include "app/ISettings.h"
#include "app/Product.h"

#include <QCoreApplication>
#include <QTranslator>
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

} // namespace
