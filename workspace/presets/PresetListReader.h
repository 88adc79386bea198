#pragma once
// The filter's preset-list files (extension "denoise"): an XML root "preset_list" of version 1.0
// holding one "preset" element per preset, each with one option group of "option" elements keyed
// by four-character option ids. The reader fills a list of option sets, the writer writes one.
//
// Limits: a file above maxFileBytes or with more than maxPresets presets is refused with a clear
// message before it is parsed further; every option id outside the option table is dropped, so a
// preset holds at most one value per table row and reading stays linear in the file's size.
#include "app/OptionSet.h"

#include <QList>
#include <QString>

class QIODevice;

namespace Qorva {

using OptionSetList = QList<OptionSet>;

// A four-character code as a number, the first character in the high byte; any text that is not
// four characters below 256 gives 0.
int fourCharCode(const QString& text);
QString fourCharText(int code);

class PresetListReader
{
public:
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
    static constexpr int maxPresets = 100000;

    // Reads one file from a device opened for reading. On failure the presets read so far stay in
    // list; errorString, lineNumber and columnNumber tell where and why.
    bool read(QIODevice* device, OptionSetList& list);

    QString errorString() const { return error; }
    qint64 lineNumber() const { return line; }
    qint64 columnNumber() const { return column; }

private:
    QString error;
    qint64 line = 0;
    qint64 column = 0;
};

class PresetListWriter
{
public:
    // Writes list[first] to the end into a device opened for writing; false when a write failed.
    bool write(QIODevice* device, const OptionSetList& list, int first = 0);
};

} // namespace Qorva
