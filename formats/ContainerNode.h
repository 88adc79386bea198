#pragma once

#include "document/base/MetaData.h"

#include <QByteArray>
#include <QMap>
#include <QVariant>

#include <memory>
#include <vector>

namespace Qorva::Document::FileFormat {

// The metadata tree that file formats fill while they read and walk while they write: containers
// of leaves and further containers, every node with a name and attributes. Names and keys compare
// byte for byte. Lookups never fail and never return null: a miss gives a fresh empty node that is
// not attached anywhere, so callers chain lookups and test the result by its name or contents.
struct BaseNode
{
    // An invalid QVariant when the key is not there.
    QVariant GetAttribute(const QByteArray& key) const { return attributes.value(key); }
    void SetAttribute(const QByteArray& key, const QVariant& value) { attributes.insert(key, value); }

    QMap<QByteArray, QVariant> attributes;
    QByteArray name;
};

// A leaf: a list of values in insertion order (tag readers store one per element of a tag).
struct DataNode : BaseNode
{
    static std::shared_ptr<DataNode> Create();
    static std::shared_ptr<DataNode> Create(const QByteArray& name, const QVariant& value);

    void AddValue(const QVariant& value) { values.push_back(value); }
    // The value becomes the only one.
    void SetValue(const QVariant& value);
    // An invalid QVariant for an index out of range, negative ones included.
    QVariant GetValue(int index) const;

    std::vector<QVariant> values;
};

struct ContainerNode : BaseNode
{
    static std::shared_ptr<ContainerNode> Create();
    static std::shared_ptr<ContainerNode> Create(const QByteArray& name);

    // Remove the first child of the same name, then append: names stay unique and the newest
    // child comes last.
    void SetData(const std::shared_ptr<DataNode>& leaf);
    void SetContainer(const std::shared_ptr<ContainerNode>& child);

    std::shared_ptr<DataNode> GetData(const QByteArray& name) const;
    std::shared_ptr<DataNode> GetData(int index) const;
    std::shared_ptr<ContainerNode> GetContainer(const QByteArray& name) const;
    std::shared_ptr<ContainerNode> GetContainer(int index) const;
    // The first leaf whose attribute key equals value (a missing attribute is an invalid QVariant).
    std::shared_ptr<DataNode> FindData(const QByteArray& key, const QVariant& value) const;
    // Container names separated by '/'; leading slashes of each remainder are skipped, a trailing
    // slash names a child with an empty name. Only reads.
    std::shared_ptr<ContainerNode> GetContainerByPath(const QByteArray& path) const;

    // No leaves, no child containers and no attributes.
    bool IsEmpty() const { return data.empty() && containers.empty() && attributes.isEmpty(); }

    // Fills target from a section of a document's metadata: subsections first, then the entries;
    // a value list becomes the leaf's values. A null section does nothing.
    static void FromMetaData(const std::shared_ptr<ContainerNode>& target, const MetaDataSection* section);

    std::vector<std::shared_ptr<DataNode>> data;
    std::vector<std::shared_ptr<ContainerNode>> containers;
};

// Merges a tree into a document's metadata: adds and overwrites, never removes; attributes are
// not carried over. A leaf of several values becomes a QVariantList, one without values an
// invalid QVariant. A null holder is left alone.
void MergeMetaData(MetaData::Ptr& meta, const std::shared_ptr<ContainerNode>& tree);
void MergeMetaSection(MetaDataSection::Ptr& section, const std::shared_ptr<ContainerNode>& container);

} // namespace Qorva::Document::FileFormat
