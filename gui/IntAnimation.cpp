#include "gui/IntAnimation.h"

namespace Qorva::GUI {

IntAnimation::IntAnimation(QObject* parent) : QVariantAnimation(parent)
{
    connect(this, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { emit valueChanged(value.toInt()); });
}

} // namespace Qorva::GUI
