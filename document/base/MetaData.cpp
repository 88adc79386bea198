#include "document/base/MetaData.h"

#include <algorithm>
#include <cstring>

namespace Qorva::Document {

namespace {

bool isTrimmed(char c)
{
    return c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The path without leading and trailing white space and '/'; empty for a null path.
struct PathText
{
    const char* begin;
    const char* end;
    bool empty() const { return begin == end; }
};

PathText trimmed(const char* path)
{
    if (!path)
        return {nullptr, nullptr};
    const char* b = path;
    const char* e = path + std::strlen(path);
    while (b < e && isTrimmed(*b))
        ++b;
    while (e > b && isTrimmed(e[-1]))
        --e;
    return {b, e};
}

// Lower case over Latin-1: A-Z and the accented capitals 0xC0-0xDE other than 0xD7.
unsigned char folded(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    return c;
}

bool sameName(const QByteArray& stored, const char* b, const char* e)
{
    if (stored.size() != e - b)
        return false;
    const char* s = stored.constData();
    for (; b < e; ++b, ++s)
        if (folded(static_cast<unsigned char>(*b)) != folded(static_cast<unsigned char>(*s)))
            return false;
    return true;
}

void warn(const char* message, const char* b, const char* e)
{
    qCWarning(logCategoryDoc()).noquote() << message << QString::fromLatin1(b, int(e - b));
}

void warnInvalidSubsection(const char* path)
{
    const char* text = path ? path : "";
    warn("Invalid subsection path:", text, text + std::strlen(text));
}

const MetaDataSection::Ptr& sharedNull()
{
    static const MetaDataSection::Ptr null;
    return null;
}

// The null pointer handed out by the changing finders; reset on every use, since a caller may
// write through the reference.
MetaDataSection::Ptr& writableNull()
{
    thread_local MetaDataSection::Ptr null;
    null.reset();
    return null;
}

} // namespace

MetaDataSection::MetaDataSection()
{
    setObjectName(QStringLiteral("MetaDataSection"));
}

MetaDataSection::MetaDataSection(const char* path_) : MetaDataSection()
{
    path = path_;
    const int slash = path.lastIndexOf('/');
    if (slash >= 0)
        name = path.mid(slash + 1);
}

MetaDataSection::MetaDataSection(const MetaDataSection& other)
    : Scriptable(other), path(other.path), name(other.name), entries(other.entries), children(other.children)
{
}

MetaDataSection::~MetaDataSection() = default;

Scriptable* MetaDataSection::Clone() const
{
    return new MetaDataSection(*this);
}

const MetaDataSection::Entry* MetaDataSection::findEntry(const char* entryName) const
{
    if (!entryName)
        return nullptr;
    const char* e = entryName + std::strlen(entryName);
    for (const Entry& entry : entries)
        if (sameName(entry.name, entryName, e))
            return &entry;
    return nullptr;
}

QVariant MetaDataSection::GetValue(const char* entryName) const
{
    const Entry* entry = findEntry(entryName);
    return entry ? entry->value : QVariant();
}

bool MetaDataSection::HasValue(const char* entryName) const
{
    return findEntry(entryName) != nullptr;
}

bool MetaDataSection::SetValue(const char* entryName, const QVariant& value)
{
    if (const Entry* entry = findEntry(entryName)) {
        const_cast<Entry*>(entry)->value = value;
        return true;
    }
    entries.push_back({QByteArray(entryName ? entryName : ""), value});
    return false;
}

bool MetaDataSection::RemoveValue(const char* entryName)
{
    const Entry* entry = findEntry(entryName);
    if (!entry)
        return false;
    entries.erase(entries.begin() + (entry - entries.data()));
    return true;
}

void MetaDataSection::FindSectionsWithValue(const char* entryName, QStringList& paths, bool all) const
{
    paths.clear();
    if (!entryName || !*entryName)
        return;
    // Depth first, a section before its children.
    std::vector<const MetaDataSection*> pending{this};
    while (!pending.empty()) {
        const MetaDataSection* section = pending.back();
        pending.pop_back();
        if (section->HasValue(entryName)) {
            paths.append(QString::fromLatin1(section->path.constData()));
            if (!all)
                return;
        }
        for (auto it = section->children.rbegin(); it != section->children.rend(); ++it)
            if (*it)
                pending.push_back(it->get());
    }
}

MetaDataSection::Ptr* MetaDataSection::findChild(const char* b, const char* e)
{
    for (Ptr& child : children)
        if (child && sameName(child->name, b, e))
            return &child;
    return nullptr;
}

const MetaDataSection::Ptr& MetaDataSection::GetSubsection(const char* sectionPath) const
{
    const PathText text = trimmed(sectionPath);
    if (text.empty())
        return sharedNull();
    auto* current = const_cast<MetaDataSection*>(this);
    for (const char* b = text.begin;;) {
        const char* slash = std::find(b, text.end, '/');
        if (slash == b) {
            warn("Invalid section path", b, text.end);
            return sharedNull();
        }
        const Ptr* child = current->findChild(b, slash);
        if (!child)
            return sharedNull();
        if (slash == text.end)
            return *child;
        current = child->get();
        b = slash + 1;
    }
}

bool MetaDataSection::HasSubsection(const char* sectionPath) const
{
    return bool(GetSubsection(sectionPath));
}

MetaDataSection::Ptr& MetaDataSection::GetOrCreateSubsection(const char* sectionPath)
{
    const PathText text = trimmed(sectionPath);
    if (text.empty()) {
        warnInvalidSubsection(sectionPath);
        return writableNull();
    }
    MetaDataSection* current = this;
    for (const char* b = text.begin;;) {
        const char* slash = std::find(b, text.end, '/');
        if (slash == b) {
            warn("Invalid section path", b, text.end);
            warnInvalidSubsection(sectionPath);
            return writableNull();
        }
        Ptr* child = current->findChild(b, slash);
        if (!child) {
            const QByteArray childPath = current->path + '/' + QByteArray(b, int(slash - b));
            current->children.emplace_back(new MetaDataSection(childPath.constData()));
            child = &current->children.back();
        }
        child->detach();
        if (slash == text.end)
            return *child;
        current = child->get();
        b = slash + 1;
    }
}

bool MetaDataSection::RemoveSubsection(const char* sectionPath)
{
    const PathText text = trimmed(sectionPath);
    if (text.empty()) {
        warnInvalidSubsection(sectionPath);
        return false;
    }
    MetaDataSection* parent = this;
    for (const char* b = text.begin;;) {
        const char* slash = std::find(b, text.end, '/');
        if (slash == b) {
            warn("Invalid section path", b, text.end);
            return false;
        }
        Ptr* child = parent->findChild(b, slash);
        if (!child)
            return false;
        if (slash == text.end) {
            parent->children.erase(parent->children.begin() + (child - parent->children.data()));
            return true;
        }
        parent = child->detach();
        b = slash + 1;
    }
}

MetaData::MetaData() : root(new MetaDataSection())
{
    setObjectName(QStringLiteral("MetaData"));
}

MetaData::MetaData(const MetaData& other) : Scriptable(other), root(other.root) {}

MetaData::~MetaData() = default;

Scriptable* MetaData::Clone() const
{
    return new MetaData(*this);
}

const MetaDataSection::Ptr& MetaData::GetSection(const char* path) const
{
    if (trimmed(path).empty())
        return root;
    return root->GetSubsection(path);
}

bool MetaData::HasSection(const char* path) const
{
    return trimmed(path).empty() || root->HasSubsection(path);
}

MetaDataSection::Ptr& MetaData::GetOrCreateSection(const char* path)
{
    root.detach();
    if (trimmed(path).empty())
        return root;
    return root->GetOrCreateSubsection(path);
}

bool MetaData::RemoveSection(const char* path)
{
    if (!path || !*path)
        return false;
    root.detach();
    return root->RemoveSubsection(path);
}

} // namespace Qorva::Document
