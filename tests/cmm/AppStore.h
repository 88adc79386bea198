#pragma once
// The application's settings for the colour-management tests: an in-memory store installed before
// anything reads it, so that no test touches the user's settings.
#include "app/AppSettings.h"
#include "app/SettingsXML.h"

namespace Qorva::CMM::TestSupport {

inline Qorva::SettingsMap& appStore()
{
    static Qorva::SettingsMap store;
    static const bool installed = (Qorva::setApplicationSettings(&store), true);
    (void)installed;
    return store;
}

} // namespace Qorva::CMM::TestSupport
