// The document's metadata tree: path trimming and validation, case-insensitive names, and copy on
// write that never lets a change show through a tree that shared the section before.
#include "document/base/MetaData.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qorva::Document;

namespace {

// Collects the warnings logged while it lives.
struct WarningLog
{
    WarningLog() { previous = qInstallMessageHandler(&WarningLog::handler); lines().clear(); }
    ~WarningLog() { qInstallMessageHandler(previous); }
    static QStringList& lines()
    {
        static QStringList list;
        return list;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            lines().append(text);
    }
    QtMessageHandler previous;
};

} // namespace

TEST(MetaData, PathsAreTrimmedAndNamesFoldCase)
{
    MetaData meta;
    MetaDataSection::Ptr& std1 = meta.GetOrCreateSection(" \t//STD/ \n");
    ASSERT_TRUE(std1);
    EXPECT_EQ(std1->Path(), QByteArray("/STD"));
    EXPECT_EQ(std1->Name(), QByteArray("STD"));
    EXPECT_EQ(meta.Root()->Children().size(), 1u);

    std1->SetValue("XResolution", 72);
    std1->SetValue("Unit", 2);
    EXPECT_EQ(meta.GetSection("/std").get(), std1.get());
    EXPECT_TRUE(meta.GetOrCreateSection("sTd") == meta.GetSection("STD"));
    EXPECT_EQ(meta.Root()->Children().size(), 1u);

    MetaDataSection& section = *meta.GetOrCreateSection("/STD");
    EXPECT_TRUE(section.SetValue("xresolution", 300));
    ASSERT_EQ(section.EntryCount(), 2);
    EXPECT_EQ(section.Entries()[0].name, QByteArray("XResolution"));
    EXPECT_EQ(section.Entries()[0].value.toInt(), 300);
    EXPECT_FALSE(section.SetValue("Other", 1));
    EXPECT_EQ(section.Entries().back().name, QByteArray("Other"));
    EXPECT_TRUE(section.HasValue("UNIT"));
    EXPECT_FALSE(section.GetValue("missing").isValid());
}

TEST(MetaData, Latin1CapitalsFoldButNotTheMultiplicationSign)
{
    MetaDataSection section;
    section.SetValue("\xC9t\xE9", 1); // Été
    EXPECT_TRUE(section.HasValue("\xE9T\xC9"));
    section.SetValue("a\xD7", 2); // the multiplication sign has no lower case
    EXPECT_FALSE(section.HasValue("a\xF7"));
}

TEST(MetaData, EmptyComponentFailsAndKeepsWhatWasCreated)
{
    MetaData meta;
    WarningLog log;
    EXPECT_FALSE(meta.GetOrCreateSection("/A//B"));
    EXPECT_TRUE(meta.HasSection("A"));
    EXPECT_FALSE(meta.HasSection("A/B"));
    ASSERT_EQ(WarningLog::lines().size(), 2);
    EXPECT_EQ(WarningLog::lines()[0], QStringLiteral("Invalid section path /B"));
    EXPECT_EQ(WarningLog::lines()[1], QStringLiteral("Invalid subsection path: /A//B"));

    // A caller writing through the null it got does not poison the next failure.
    meta.GetOrCreateSection("A//C") = MetaDataSection::Ptr(new MetaDataSection("/X"));
    EXPECT_FALSE(meta.GetOrCreateSection("A//D"));
}

TEST(MetaData, EmptyPathsMeanTheRoot)
{
    MetaData meta;
    EXPECT_FALSE(meta.RemoveSection(""));
    EXPECT_FALSE(meta.RemoveSection(nullptr));
    EXPECT_TRUE(meta.HasSection(""));
    EXPECT_TRUE(meta.HasSection(" / "));
    EXPECT_EQ(meta.GetSection("/").get(), meta.Root().get());
    EXPECT_EQ(meta.GetSection(nullptr).get(), meta.Root().get());
    EXPECT_TRUE(meta.Root()->Path().isEmpty());
    EXPECT_TRUE(meta.Root()->Name().isEmpty());

    WarningLog log;
    EXPECT_FALSE(meta.Root()->GetOrCreateSubsection(" / "));
    EXPECT_EQ(WarningLog::lines(), QStringList{QStringLiteral("Invalid subsection path:  / ")});
}

TEST(MetaData, CopiesDoNotSeeEachOthersChanges)
{
    MetaData::Ptr first(new MetaData);
    first->GetOrCreateSection("/EXIF/Interoperability")->SetValue("Index", QByteArray("R98"));
    first->GetOrCreateSection("/STD")->SetValue("Make", QStringLiteral("Old"));

    MetaData::Ptr second = first;
    second.detach();
    ASSERT_NE(first.get(), second.get());
    EXPECT_NE(first->tag, second->tag);
    EXPECT_EQ(first->Root().get(), second->Root().get()); // the copy shares the tree

    second->GetOrCreateSection("/STD")->SetValue("Make", QStringLiteral("New"));
    second->GetOrCreateSection("/EXIF/Interoperability")->RemoveValue("Index");
    EXPECT_EQ(first->GetSection("/STD")->GetValue("Make").toString(), QStringLiteral("Old"));
    EXPECT_EQ(second->GetSection("/STD")->GetValue("Make").toString(), QStringLiteral("New"));
    EXPECT_TRUE(first->GetSection("/EXIF/Interoperability")->HasValue("Index"));
    EXPECT_FALSE(second->GetSection("/EXIF/Interoperability")->HasValue("Index"));

    EXPECT_TRUE(second->RemoveSection("EXIF"));
    EXPECT_FALSE(second->RemoveSection("EXIF"));
    EXPECT_TRUE(first->HasSection("EXIF/Interoperability"));
}

TEST(MetaData, FindSectionsDepthFirst)
{
    MetaData meta;
    meta.GetOrCreateSection("/A/Deep")->SetValue("Key", 1);
    meta.GetOrCreateSection("/B")->SetValue("Key", 2);
    meta.GetOrCreateSection("/A")->SetValue("Other", 3);

    QStringList paths{QStringLiteral("stale")};
    meta.Root()->FindSectionsWithValue("Key", paths, false);
    EXPECT_EQ(paths, QStringList{QStringLiteral("/A/Deep")});
    meta.Root()->FindSectionsWithValue("key", paths, true);
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/A/Deep"), QStringLiteral("/B")}));
    meta.Root()->FindSectionsWithValue("", paths, true);
    EXPECT_TRUE(paths.isEmpty());
}

TEST(MetaData, RemovingKeepsTheOrderOfTheRest)
{
    MetaData meta;
    for (const char* name : {"/One", "/Two", "/Three"})
        meta.GetOrCreateSection(name);
    MetaDataSection& root = *meta.GetOrCreateSection("/");
    root.SetValue("a", 1);
    root.SetValue("b", 2);
    root.SetValue("c", 3);
    EXPECT_TRUE(meta.RemoveSection("two"));
    EXPECT_TRUE(root.RemoveValue("B"));
    EXPECT_FALSE(root.RemoveValue("B"));
    ASSERT_EQ(root.Children().size(), 2u);
    EXPECT_EQ(root.Children()[1]->Name(), QByteArray("Three"));
    ASSERT_EQ(root.EntryCount(), 2);
    EXPECT_EQ(root.Entries()[1].name, QByteArray("c"));
}

TEST(Scriptable, ClonesAreNewVersions)
{
    MetaDataSection section("/STD");
    section.SetValue("Make", 1);
    std::unique_ptr<Scriptable> copy(section.Clone());
    auto* clone = qobject_cast<MetaDataSection*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->tag, section.tag);
    EXPECT_EQ(clone->objectName(), QStringLiteral("MetaDataSection"));
    EXPECT_EQ(clone->Path(), QByteArray("/STD"));
    EXPECT_EQ(clone->GetValue("Make").toInt(), 1);
    EXPECT_EQ(MetaData().objectName(), QStringLiteral("MetaData"));

    // A sole owner writes in place; a null pointer stays null.
    MetaDataSection::Ptr only(new MetaDataSection);
    MetaDataSection* before = only.get();
    EXPECT_EQ(only.detach(), before);
    MetaDataSection::Ptr none;
    EXPECT_EQ(none.detach(), nullptr);
}
