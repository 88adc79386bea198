#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace Qorva::Document::FileFormat {

// The exception of every reader, writer and codec: one message, already translated where the
// thrower translates it (the texts of the stream are translated in the context "FileFormat").
class FileFormatError : public std::exception
{
public:
    explicit FileFormatError(const QString& message);

    // A source text translated with the context "FileFormat".
    static FileFormatError translated(const char* sourceText);

    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};

// Throws FileFormatError::translated(sourceText).
[[noreturn]] void throwFileFormatError(const char* sourceText);

} // namespace Qorva::Document::FileFormat
