#include "view/ViewResources.h"

#include <QtGlobal>
#include <mutex>

// The resource initialiser must be called outside any namespace.
static void initViewResource()
{
    Q_INIT_RESOURCE(view);
}

namespace Qorva::DataView {

void registerViewResources()
{
    static std::once_flag once;
    std::call_once(once, initViewResource);
}

} // namespace Qorva::DataView
