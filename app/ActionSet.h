#pragma once
// Translated texts of the common menu and toolbar commands. Each call translates anew, so a caller
// that asks again after a change of language gets the new text. GUI thread only.
#include <QString>

namespace Qorva {

class ActionSet
{
public:
    static QString openText();
    static QString saveText();
    static QString printText();
    static QString runText();
    static QString cancelText();
    static QString batchText();
    static QString preferencesText();
    static QString helpText();
    static QString aboutText();
    static QString homePageText();
    static QString webSiteText();
};

} // namespace Qorva
