#include "app/ISettings.h"
#include "app/Product.h"
#include "IsolatedSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <memory>

namespace {

class QtStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qt = std::make_unique<QSettings>(dir.filePath("store.ini"), QSettings::IniFormat);
        store = std::make_unique<Qorva::TSettings<QSettings>>(qt.get());
    }
    QTemporaryDir dir;
    std::unique_ptr<QSettings> qt;
    std::unique_ptr<Qorva::TSettings<QSettings>> store;
};

TEST_F(QtStore, FreshStoreThenOneKey)
{
    EXPECT_FALSE(store->hasKeys());
    EXPECT_TRUE(store->allKeys().isEmpty());
    EXPECT_FALSE(store->modified);
    store->setValue("Denoise/Option/PreviewSize", 512);
    EXPECT_TRUE(store->modified);
    EXPECT_TRUE(store->hasKeys());
    EXPECT_EQ(store->allKeys(), QStringList{"Denoise/Option/PreviewSize"});
    EXPECT_EQ(store->value("Denoise/Option/PreviewSize", 0).toInt(), 512);
}

TEST_F(QtStore, MissingKeyGivesDefaultWithoutCreatingIt)
{
    EXPECT_EQ(store->value("missing", 5).toInt(), 5);
    EXPECT_FALSE(store->contains("missing"));
    EXPECT_FALSE(store->hasKeys());
    store->setValue("text", "abc");
    EXPECT_EQ(store->value("text", 7).toInt(), 0) << "a stored text read as an int";
}

TEST_F(QtStore, RemoveTakesKeyAndEverythingBelowButNotSiblingsWithTheSamePrefix)
{
    store->setValue("A", 1);
    store->setValue("A/x", 2);
    store->setValue("A/y/z", 3);
    store->setValue("AB", 4);
    store->modified = false;
    store->remove("A");
    EXPECT_TRUE(store->modified);
    EXPECT_EQ(store->allKeys(), QStringList{"AB"});
}

TEST_F(QtStore, SyncClearsModifiedAlsoWhenTheStoreCannotBeWritten)
{
    store->setValue("k", 1);
    store->sync();
    EXPECT_FALSE(store->modified);
    EXPECT_EQ(store->status(), 0);
    EXPECT_EQ(store->fileName(), dir.filePath("store.ini"));

    // A store whose file lies below a regular file cannot be written.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings broken(dir.filePath("blocker/store.ini"), QSettings::IniFormat);
    Qorva::TSettings<QSettings> failing(&broken);
    failing.setValue("k", 1);
    failing.sync();
    EXPECT_FALSE(failing.modified);
    EXPECT_EQ(failing.status(), 1);
}

TEST_F(QtStore, ClearEmptiesAndMarks)
{
    store->setValue("a", 1);
    store->modified = false;
    store->clear();
    EXPECT_TRUE(store->modified);
    EXPECT_FALSE(store->hasKeys());
}

// Machine values: the environment first, then the system store, then the user store.
TEST(MachineValue, EnvironmentThenSystemThenUserScope)
{
    isolatedSettingsRoot();
    const QString name = QStringLiteral("QorvaTestValue");
    EXPECT_FALSE(Qorva::machineValue(name).isValid());
    {
        QSettings u(QSettings::NativeFormat, QSettings::UserScope, Qorva::organizationName(), Qorva::productName());
        u.setValue(name, "user");
    }
    EXPECT_EQ(Qorva::machineValue(name).toString(), "user");
    {
        QSettings s(QSettings::NativeFormat, QSettings::SystemScope, Qorva::organizationName(), Qorva::productName());
        s.setValue(name, "machine");
    }
    EXPECT_EQ(Qorva::machineValue(name).toString(), "machine");
    qputenv("QorvaTestValue", "environment");
    EXPECT_EQ(Qorva::machineValue(name).toString(), "environment");
    qunsetenv("QorvaTestValue");
}

} // namespace
