// Screen profiles of the registry. Linux offers no per-display ICC profile here, so every screen of
// the application is registered with the built-in sRGB profile (the fallback for a display without
// a profile of its own).
#include "cmm/cManagerCMM_Profile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Qorva::DataStorage {

using CMM::cProfile;

void cManagerCMM_Profile::registerScreenProfiles()
{
    const cProfile::ptr_t srgb = getProfile(QStringLiteral("*sRGB"));
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i)
        registerProfile(QStringLiteral("*SCREEN%1").arg(i), srgb);
    if (!hasProfile(QStringLiteral("*SCREEN0"))) {
        qCWarning(CMM::lcCMM, "Force Register *SCREEN0\n");
        registerProfile(QStringLiteral("*SCREEN0"), srgb);
    }
}

QString cManagerCMM_Profile::screenProfileName(QWidget* widget)
{
    int number = widget && widget->screen() ? QGuiApplication::screens().indexOf(widget->screen()) : 0;
    return QStringLiteral("*SCREEN%1").arg(number < 0 ? 0 : number);
}

CMM::cProfile::ptr_t cManagerCMM_Profile::screenProfile(QWidget* widget) const
{
    return getProfile(screenProfileName(widget));
}

} // namespace Qorva::DataStorage
