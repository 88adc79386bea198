#include "cmm/DragAndDropColorExchange.h"

namespace Qorva::DataStorage {

DragAndDropColorExchange::DragAndDropColorExchange(const ColorExchange& color) : ColorExchange(color) { }

bool DragAndDropColorExchange::hasFormat(const QString& mimeType) const
{
    return mimeType == QLatin1String(MimeType) || QMimeData::hasFormat(mimeType);
}

QStringList DragAndDropColorExchange::formats() const
{
    return QMimeData::formats() << QString::fromLatin1(MimeType);
}

const ColorExchange* DragAndDropColorExchange::colorOf(const QMimeData* data)
{
    const auto* drag = qobject_cast<const DragAndDropColorExchange*>(data);
    return drag ? static_cast<const ColorExchange*>(drag) : nullptr;
}

} // namespace Qorva::DataStorage
