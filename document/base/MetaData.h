#pragma once

#include "document/base/Scriptable.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace Qorva::Document {

// One node of a document's metadata tree: named variant values and named subsections. Sections
// are addressed by paths of names separated by '/' ("/STD", "/TMP/FileHints"); leading and
// trailing white space and '/' of a path are ignored. Names of entries and sections compare
// without regard to case over Latin-1; the first match in order wins.
//
// Copy-on-write at every level: a copy shares its children, and every changing path operation
// detaches each section it passes, so a change is never seen through another tree that shared it.
class MetaDataSection : public Scriptable
{
    Q_OBJECT

public:
    using Ptr = ScriptablePtr<MetaDataSection>;

    struct Entry
    {
        QByteArray name;
        QVariant value;
    };

    MetaDataSection();
    // The path as given; the name is the text behind its last '/'.
    explicit MetaDataSection(const char* path);
    MetaDataSection(const MetaDataSection& other);
    ~MetaDataSection() override;

    Scriptable* Clone() const override;

    // A copy of the value; an invalid QVariant when there is no such entry.
    QVariant GetValue(const char* name) const;
    bool HasValue(const char* name) const;
    // Replaces an existing entry's value in its place (true) or appends a new entry (false).
    bool SetValue(const char* name, const QVariant& value);
    bool SetValue(const QByteArray& name, const QVariant& value) { return SetValue(name.constData(), value); }
    bool RemoveValue(const char* name);
    // Paths of the sections holding an entry of that name, depth first, a section before its
    // children; only the first one unless all.
    void FindSectionsWithValue(const char* name, QStringList& paths, bool all) const;

    // The stored pointer of the section the path names, or a null pointer.
    const Ptr& GetSubsection(const char* path) const;
    bool HasSubsection(const char* path) const;
    // Creates the missing sections on the way; every section passed is detached. A null pointer
    // (with a warning) for an empty path or an empty component.
    Ptr& GetOrCreateSubsection(const char* path);
    bool RemoveSubsection(const char* path);

    const QByteArray& Path() const { return path; }
    const QByteArray& Name() const { return name; }
    int EntryCount() const { return int(entries.size()); }
    const std::vector<Entry>& Entries() const { return entries; }
    const std::vector<Ptr>& Children() const { return children; }

private:
    const Entry* findEntry(const char* name) const;
    Ptr* findChild(const char* begin, const char* end);

    QByteArray path;
    QByteArray name;
    std::vector<Entry> entries;
    std::vector<Ptr> children;
};

// A document's metadata: the root section of the tree.
class MetaData : public Scriptable
{
    Q_OBJECT

public:
    using Ptr = ScriptablePtr<MetaData>;

    MetaData();
    // Shares the root.
    MetaData(const MetaData& other);
    ~MetaData() override;

    Scriptable* Clone() const override;

    // An empty path (null, or only white space and '/') gives the root.
    const MetaDataSection::Ptr& GetSection(const char* path) const;
    bool HasSection(const char* path) const;
    // Detaches the root first.
    MetaDataSection::Ptr& GetOrCreateSection(const char* path);
    bool RemoveSection(const char* path);

    const MetaDataSection::Ptr& Root() const { return root; }

private:
    MetaDataSection::Ptr root;
};

} // namespace Qorva::Document
