#include "view/RulersAndGuides.h"

#include "view/ImageWindow.h"

namespace Qorva::DataView {

RulersAndGuides::RulersAndGuides(ImageWindow* owner) : QObject(owner), window(owner)
{
    setObjectName(QStringLiteral("RulersAndGuides"));
}

RulersAndGuides::~RulersAndGuides() = default;

void RulersAndGuides::Update(bool, bool, bool, bool)
{
    // Nothing is drawn while the rulers are hidden and no guides exist.
}

} // namespace Qorva::DataView
