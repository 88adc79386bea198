// Feeds arbitrary bytes to the settings XML reader and writes what it read back out.
#include "app/SettingsXML.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    {
        Qorva::SettingsXML xml(&bytes, true);
        for (const QString& key : xml.allKeys())
            (void)Qorva::SettingsXML::variantToText(xml.value(key));
        xml.setValue(QStringLiteral("fuzz"), 1); // the destructor writes the tree back
    }
    Qorva::SettingsXML again(&bytes, true);
    return 0;
}
