#include "formats/ContainerNode.h"

#include <algorithm>

namespace Qorva::Document::FileFormat {

namespace {

template <typename Node>
void replaceOrAppend(std::vector<std::shared_ptr<Node>>& list, const std::shared_ptr<Node>& node)
{
    auto same = std::find_if(list.begin(), list.end(), [&](const auto& n) { return n->name == node->name; });
    if (same != list.end())
        list.erase(same);
    list.push_back(node);
}

template <typename Node>
std::shared_ptr<Node> byName(const std::vector<std::shared_ptr<Node>>& list, const QByteArray& name)
{
    for (const auto& node : list)
        if (node->name == name)
            return node;
    return Node::Create();
}

template <typename Node>
std::shared_ptr<Node> byIndex(const std::vector<std::shared_ptr<Node>>& list, int index)
{
    if (index < 0 || std::size_t(index) >= list.size())
        return Node::Create();
    return list[std::size_t(index)];
}

} // namespace

std::shared_ptr<DataNode> DataNode::Create()
{
    return std::make_shared<DataNode>();
}

std::shared_ptr<DataNode> DataNode::Create(const QByteArray& name, const QVariant& value)
{
    auto node = std::make_shared<DataNode>();
    node->name = name;
    node->values.push_back(value);
    return node;
}

void DataNode::SetValue(const QVariant& value)
{
    values.clear();
    values.push_back(value);
}

QVariant DataNode::GetValue(int index) const
{
    if (index < 0 || std::size_t(index) >= values.size())
        return {};
    return values[std::size_t(index)];
}

std::shared_ptr<ContainerNode> ContainerNode::Create()
{
    return std::make_shared<ContainerNode>();
}

std::shared_ptr<ContainerNode> ContainerNode::Create(const QByteArray& name)
{
    auto node = std::make_shared<ContainerNode>();
    node->name = name;
    return node;
}

void ContainerNode::SetData(const std::shared_ptr<DataNode>& leaf)
{
    replaceOrAppend(data, leaf);
}

void ContainerNode::SetContainer(const std::shared_ptr<ContainerNode>& child)
{
    replaceOrAppend(containers, child);
}

std::shared_ptr<DataNode> ContainerNode::GetData(const QByteArray& name) const
{
    return byName(data, name);
}

std::shared_ptr<DataNode> ContainerNode::GetData(int index) const
{
    return byIndex(data, index);
}

std::shared_ptr<ContainerNode> ContainerNode::GetContainer(const QByteArray& name) const
{
    return byName(containers, name);
}

std::shared_ptr<ContainerNode> ContainerNode::GetContainer(int index) const
{
    return byIndex(containers, index);
}

std::shared_ptr<DataNode> ContainerNode::FindData(const QByteArray& key, const QVariant& value) const
{
    for (const auto& leaf : data)
        if (leaf->GetAttribute(key) == value)
            return leaf;
    return DataNode::Create();
}

std::shared_ptr<ContainerNode> ContainerNode::GetContainerByPath(const QByteArray& path) const
{
    const ContainerNode* current = this;
    std::shared_ptr<ContainerNode> found;
    int pos = 0;
    for (;;) {
        while (pos < path.size() && path[pos] == '/')
            ++pos;
        const int slash = path.indexOf('/', pos);
        const QByteArray component = path.mid(pos, slash < 0 ? -1 : slash - pos);
        found = current->GetContainer(component);
        if (slash < 0)
            return found;
        current = found.get();
        pos = slash + 1;
    }
}

void ContainerNode::FromMetaData(const std::shared_ptr<ContainerNode>& target, const MetaDataSection* section)
{
    if (!section)
        return;
    for (const MetaDataSection::Ptr& sub : section->Children()) {
        if (!sub)
            continue;
        auto child = Create(sub->Name());
        FromMetaData(child, sub.get());
        target->SetContainer(child);
    }
    for (const MetaDataSection::Entry& entry : section->Entries()) {
        auto leaf = DataNode::Create();
        leaf->name = entry.name;
        if (qstrcmp(entry.value.typeName(), "QVariantList") == 0) {
            for (const QVariant& v : entry.value.toList())
                leaf->AddValue(v);
        } else {
            leaf->AddValue(entry.value);
        }
        target->SetData(leaf);
    }
}

void MergeMetaData(MetaData::Ptr& meta, const std::shared_ptr<ContainerNode>& tree)
{
    if (!meta || !tree)
        return;
    meta.detach();
    MergeMetaSection(meta->GetOrCreateSection("/"), tree);
}

void MergeMetaSection(MetaDataSection::Ptr& section, const std::shared_ptr<ContainerNode>& container)
{
    if (!section || container->IsEmpty())
        return;
    for (const auto& child : container->containers) {
        MetaDataSection::Ptr& sub = section->GetOrCreateSubsection(child->name.constData());
        if (sub)
            MergeMetaSection(sub, child);
    }
    for (const auto& leaf : container->data) {
        QVariant value;
        if (leaf->values.size() >= 2)
            value = QVariantList(leaf->values.begin(), leaf->values.end());
        else if (leaf->values.size() == 1)
            value = leaf->values.front();
        section->SetValue(leaf->name, value);
    }
}

} // namespace Qorva::Document::FileFormat
