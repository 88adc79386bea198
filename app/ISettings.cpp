#include "app/ISettings.h"

#include "app/Product.h"

#include <QCoreApplication>

namespace Qorva {

QString organizationName() { return QStringLiteral("QORVA"); }

QString organizationDisplayName()
{
    if (QCoreApplication::instance())
        return QCoreApplication::translate("ProductName", "QORVA").trimmed();
    return organizationName();
}

QString registryKeyPath()
{
    return QStringLiteral("SOFTWARE\\") + organizationName() + QLatin1Char('\\') + productName();
}

QString platformName() { return QStringLiteral("win64"); }

QVariant machineValue(const QString& name)
{
    const QByteArray envName = name.toLocal8Bit();
    if (qEnvironmentVariableIsSet(envName.constData()))
        return qEnvironmentVariable(envName.constData());
    for (const QSettings::Scope scope : {QSettings::SystemScope, QSettings::UserScope}) {
        QSettings store(QSettings::NativeFormat, scope, organizationName(), productName());
        const QVariant value = store.value(name);
        if (value.isValid())
            return value;
    }
    return {};
}

} // namespace Qorva
