#pragma once
// A named set of options (numeric id and value text) and its one-line text form.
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
};

} // namespace Qorva
