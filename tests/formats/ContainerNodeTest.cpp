// The metadata tree of the file formats: lookups that never fail and never attach, path
// resolution, and the merge into and conversion from a document's metadata.
#include "formats/ContainerNode.h"

#include <gtest/gtest.h>

using namespace Qorva::Document;
using namespace Qorva::Document::FileFormat;

namespace {

std::shared_ptr<ContainerNode> sampleTree()
{
    auto root = ContainerNode::Create();
    auto tmp = ContainerNode::Create("TMP");
    tmp->SetContainer(ContainerNode::Create("IFD0"));
    auto unnamed = ContainerNode::Create("");
    unnamed->SetAttribute("mark", 1);
    tmp->SetContainer(unnamed);
    root->SetContainer(tmp);
    root->SetContainer(ContainerNode::Create("STD"));
    return root;
}

} // namespace

TEST(ContainerNode, PathResolution)
{
    auto root = sampleTree();
    const auto ifd0 = root->GetContainer("TMP")->GetContainer("IFD0");
    const auto blank = root->GetContainer("TMP")->GetContainer(QByteArray(""));
    struct Case { const char* path; const ContainerNode* want; };
    const Case cases[] = {
        {"/TMP/IFD0", ifd0.get()},
        {"TMP/IFD0", ifd0.get()},
        {"//TMP/IFD0", ifd0.get()},
        {"TMP//IFD0", ifd0.get()},
        {"TMP/", blank.get()},      // a trailing slash names a child with an empty name
        {"STD/", nullptr},          // STD has no such child
        {"", nullptr},
        {"/", nullptr},
        {"TMP/IFD1", nullptr},
        {"NONE/IFD0", nullptr},
    };
    for (const Case& c : cases) {
        auto found = root->GetContainerByPath(c.path);
        ASSERT_TRUE(found) << c.path;
        if (c.want) {
            EXPECT_EQ(found.get(), c.want) << c.path;
        } else {
            EXPECT_TRUE(found->IsEmpty()) << c.path;
            EXPECT_TRUE(found->name.isEmpty()) << c.path;
        }
    }
    EXPECT_EQ(root->containers.size(), 2u); // resolution attached nothing
    EXPECT_EQ(root->GetContainerByPath("STD").get(), root->GetContainer("STD").get());
}

TEST(ContainerNode, MissesGiveFreshUnattachedNodes)
{
    auto root = ContainerNode::Create();
    auto exif = root->GetContainer("EXIF");
    EXPECT_TRUE(exif->IsEmpty());
    EXPECT_TRUE(root->containers.empty());
    EXPECT_TRUE(root->GetData("Make")->values.empty());
    EXPECT_TRUE(root->GetData(-1)->name.isEmpty());
    EXPECT_TRUE(root->GetContainer(3)->IsEmpty());
    EXPECT_TRUE(root->data.empty());

    auto leaf = DataNode::Create("Width", 7);
    EXPECT_FALSE(leaf->GetValue(-1).isValid());
    EXPECT_FALSE(leaf->GetValue(1).isValid());
    EXPECT_EQ(leaf->GetValue(0).toInt(), 7);
    EXPECT_FALSE(leaf->GetAttribute("Id").isValid());
}

TEST(ContainerNode, SettersKeepNamesUniqueAndNewestLast)
{
    auto root = ContainerNode::Create();
    root->SetData(DataNode::Create("Make", QByteArray("A")));
    root->SetData(DataNode::Create("Model", QByteArray("B")));
    root->SetData(DataNode::Create("Make", QByteArray("C")));
    ASSERT_EQ(root->data.size(), 2u);
    EXPECT_EQ(root->data[0]->name, QByteArray("Model"));
    EXPECT_EQ(root->data[1]->name, QByteArray("Make"));
    EXPECT_EQ(root->GetData("Make")->GetValue(0).toByteArray(), QByteArray("C"));
    EXPECT_EQ(root->GetData(0)->name, QByteArray("Model"));

    root->data[0]->SetAttribute("Id", 272);
    EXPECT_EQ(root->FindData("Id", 272)->name, QByteArray("Model"));
    EXPECT_TRUE(root->FindData("Id", 271)->name.isEmpty());
    // A leaf without the attribute matches an invalid value.
    EXPECT_EQ(root->FindData("Id", QVariant())->name, QByteArray("Make"));

    auto leaf = root->data[0];
    leaf->AddValue(2);
    leaf->SetValue(3);
    EXPECT_EQ(leaf->values.size(), 1u);
}

TEST(ContainerNode, MergeAddsAndOverwritesButNeverDeletes)
{
    MetaData::Ptr meta(new MetaData);
    MetaDataSection::Ptr& std0 = meta->GetOrCreateSection("/STD");
    std0->SetValue("Keep", 1);
    std0->SetValue("Width", 9);
    meta->GetOrCreateSection("/Other")->SetValue("Stay", 2);
    MetaData::Ptr earlier = meta; // a holder of the version before the merge

    auto tree = ContainerNode::Create();
    auto std1 = ContainerNode::Create("STD");
    std1->SetAttribute("ignored", 5);
    auto width = DataNode::Create("Width", 1);
    width->AddValue(2);
    std1->SetData(width);
    std1->SetData(DataNode::Create());
    std1->data.back()->name = "None";
    tree->SetContainer(std1);
    auto nested = ContainerNode::Create("TMP");
    nested->SetContainer(ContainerNode::Create("FileHints"));
    nested->containers.back()->SetData(DataNode::Create("FileFormat", QStringLiteral("JPEG")));
    tree->SetContainer(nested);
    tree->SetContainer(ContainerNode::Create(" / ")); // names no section: skipped
    tree->containers.back()->SetData(DataNode::Create("Lost", 1));

    MergeMetaData(meta, tree);
    const MetaDataSection& merged = *meta->GetSection("/STD");
    EXPECT_EQ(merged.GetValue("Width").toList(), (QVariantList{1, 2}));
    EXPECT_TRUE(merged.HasValue("None"));
    EXPECT_FALSE(merged.GetValue("None").isValid());
    EXPECT_EQ(merged.GetValue("Keep").toInt(), 1);
    EXPECT_FALSE(merged.HasValue("ignored"));
    EXPECT_EQ(meta->GetSection("/Other")->GetValue("Stay").toInt(), 2);
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("JPEG"));
    EXPECT_EQ(meta->Root()->Children().size(), 3u);
    // The earlier holder still sees the version before the merge.
    EXPECT_EQ(earlier->GetSection("/STD")->GetValue("Width").toInt(), 9);
    EXPECT_FALSE(earlier->HasSection("TMP"));
}

TEST(ContainerNode, FromMetaDataTurnsListsIntoValues)
{
    MetaData meta;
    MetaDataSection& iptc = *meta.GetOrCreateSection("/IPTC");
    iptc.SetValue("Keywords", QVariantList{1, 2, 3});
    iptc.SetValue("City", QStringLiteral("Oslo"));
    meta.GetOrCreateSection("/IPTC/Sub")->SetValue("X", 1);

    auto target = ContainerNode::Create();
    ContainerNode::FromMetaData(target, meta.GetSection("/IPTC").get());
    ContainerNode::FromMetaData(target, nullptr);
    ASSERT_EQ(target->data.size(), 2u);
    EXPECT_EQ(target->GetData("Keywords")->values.size(), 3u);
    EXPECT_EQ(target->GetData("Keywords")->GetValue(2).toInt(), 3);
    EXPECT_EQ(target->GetData("City")->GetValue(0).toString(), QStringLiteral("Oslo"));
    EXPECT_EQ(target->GetContainer("Sub")->GetData("X")->GetValue(0).toInt(), 1);

    // And back: the merge gives the same section.
    MetaData::Ptr copy(new MetaData);
    auto root = ContainerNode::Create();
    auto child = ContainerNode::Create("IPTC");
    ContainerNode::FromMetaData(child, meta.GetSection("/IPTC").get());
    root->SetContainer(child);
    MergeMetaData(copy, root);
    EXPECT_EQ(copy->GetSection("IPTC")->GetValue("Keywords").toList(), (QVariantList{1, 2, 3}));
}
