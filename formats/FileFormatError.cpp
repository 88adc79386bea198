#include "formats/FileFormatError.h"

#include <QCoreApplication>

namespace Qorva::Document::FileFormat {

FileFormatError::FileFormatError(const QString& message) : message_(message), what_(message.toUtf8()) {}

FileFormatError FileFormatError::translated(const char* sourceText)
{
    return FileFormatError(QCoreApplication::translate("FileFormat", sourceText));
}

void throwFileFormatError(const char* sourceText)
{
    throw FileFormatError::translated(sourceText);
}

} // namespace Qorva::Document::FileFormat
