#pragma once
// What the news widgets ask of the product's style, in one place.
#include "gui/StyleFactory.h"
#include "gui/StyleIcons.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"

namespace Qorva::GUI::NewsStyle {

using Qorva::Style::isModern;
using Qorva::Style::productUsesDarkLook;
using Qorva::Style::scale;
using Qorva::Style::setIcon;

// The custom controls of the product's style that draw the news button and an item's background.
inline constexpr int newsButtonControl = Qorva::Style::CC_NewsButton;
inline constexpr int newsItemPrimitive = Qorva::Style::PE_NewsItemPanel;

} // namespace Qorva::GUI::NewsStyle
