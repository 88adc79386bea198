// Settings files and option-set texts of growing size: time per item and peak memory per input
// byte should stay flat (the readers are about linear), for ordinary and for hostile shapes.
#include "bench/common/PeakMemory.h"
#include "bench/storage/BenchTiming.h"
#include "app/OptionSet.h"
#include "app/SettingsXML.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {

// Settings of `items` values, ten to a group, three groups deep, as the writer lays them out.
QByteArray settingsText(int items)
{
    QByteArray bytes;
    Qorva::SettingsXML xml(&bytes, false);
    for (int i = 0; i < items; ++i)
        xml.setValue(QStringLiteral("Presets/Set%1/Group%2/value%3").arg(i / 100).arg(i / 10 % 10).arg(i % 10), i);
    xml.sync();
    return bytes;
}

QByteArray manyAttributes(int count)
{
    QByteArray b = "<?xml version=\"1.0\"?><Qorva><item";
    for (int i = 0; i < count; ++i)
        b += " a" + QByteArray::number(i) + "=\"\"";
    return b + "/></Qorva>";
}

QString optionText(int ids)
{
    QString t = QStringLiteral("name{=}Bench{;}version{=}1.1");
    for (int i = 0; i < ids; ++i)
        t += QStringLiteral("{;}%1{=}%2").arg(i * 3).arg(i);
    return t;
}

template <class Work>
void row(const char* what, int n, qint64 bytes, Work work)
{
    const long before = BenchMemory::resetPeak();
    const double s = BenchTiming::bestSeconds([] {}, work);
    const long grown = BenchMemory::peakKb() - before;
    std::printf("%-34s n=%6d %8lld B  %8.2f ms  %7.3f us/item  peak +%6ld KB (%.1f x input)\n", what, n,
                (long long)bytes, s * 1e3, s * 1e6 / n, grown, bytes ? grown * 1024.0 / double(bytes) : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    for (int n : {1000, 10000, 60000}) {
        const QByteArray text = settingsText(n);
        row("settings: read, 3 levels", n, text.size(), [&] {
            Qorva::SettingsMap map;
            Qorva::SettingsXML::readDocument(text, map);
        });
        row("settings: read and write back", n, text.size(), [&] {
            QByteArray copy = text;
            Qorva::SettingsXML xml(&copy, true);
            xml.setValue(QStringLiteral("x"), 1);
        });
    }
    for (int n : {1000, 10000, 80000}) {
        const QByteArray text = manyAttributes(n);
        row("settings: n attributes (refused)", n, text.size(), [&] {
            Qorva::SettingsMap map;
            Qorva::SettingsXML::readDocument(text, map);
        });
    }
    for (int n : {1000, 10000, 50000}) {
        const QString text = optionText(n);
        row("option set: read, copy by setters", n, text.size() * 2, [&] {
            Qorva::OptionSet set, copy;
            set.fromString(text);
            for (const auto& o : set.options)
                copy.setText(o.first, o.second);
        });
    }
    return 0;
}
