#pragma once
// The mime data of a colour drag inside the program: the object is the colour itself, offered under
// one private mime type and carrying no bytes.
#include "cmm/ColorExchange.h"

#include <QMimeData>

namespace Qorva::DataStorage {

class DragAndDropColorExchange : public QMimeData, public ColorExchange {
    Q_OBJECT

public:
    static constexpr const char* MimeType = "application/qorva-color-drag&drop";

    explicit DragAndDropColorExchange(const ColorExchange& color);

    bool hasFormat(const QString& mimeType) const override;
    QStringList formats() const override;

    // The colour of a drop's mime data when it is a colour drag of this program, else null.
    static const ColorExchange* colorOf(const QMimeData* data);
};

} // namespace Qorva::DataStorage
