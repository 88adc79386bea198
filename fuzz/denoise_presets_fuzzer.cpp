// Feeds arbitrary bytes to the filter's preset-list reader and, as a stored user preset text, to the
// option-set parser: a list that reads is written and read again and must come back with as many
// presets; a text that parses is written into a list file and read back.
#include "workspace/presets/PresetListReader.h"

#include <QBuffer>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool readBytes(QByteArray bytes, Qorva::OptionSetList& list)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return Qorva::PresetListReader().read(&buffer, list);
}

QByteArray writeList(const Qorva::OptionSetList& list)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly | QIODevice::Text);
    if (!Qorva::PresetListWriter().write(&buffer, list))
        std::abort();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
        return true;
    }();
    (void)quiet;
    if (size > (1u << 20))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    Qorva::OptionSetList list;
    if (readBytes(bytes, list)) {
        Qorva::OptionSetList back;
        if (!readBytes(writeList(list), back) || back.size() != list.size())
            std::abort();
    }

    Qorva::OptionSet stored;
    if (stored.fromString(QString::fromUtf8(bytes))) {
        Qorva::OptionSetList back;
        if (!readBytes(writeList({stored}), back) || back.size() != 1)
            std::abort();
    }
    return 0;
}
