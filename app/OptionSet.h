#pragma once
// A named set of options (numeric id and value text) and its one-line text form.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace Qorva {

class OptionSet
{
public:
    bool fromString(const QString& text);
    QString toString() const;

    QString text(int id, const QString& defaultValue = QString()) const;
    int intValue(int id, int defaultValue = 0) const;
    bool boolValue(int id, bool defaultValue = false) const;

    void setText(int id, const QString& value);
    void setInt(int id, int value);
    void setBool(int id, bool value);

    QString displayName(const char* context) const;

    QString name;
    QString version;
    int number = 0;
    QList<QPair<int, QString>> options;

private:
    // Position of the first pair of each id, for the list it was built from. The list is kept as
    // a shallow copy: a change made to `options` from outside detaches it, and the next lookup
    // builds the index again.
    int find(int id) const;
    mutable QHash<int, int> m_index;
    mutable QList<QPair<int, QString>> m_indexed;
};

} // namespace Qorva
