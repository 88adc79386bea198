#include "workspace/FileServices.h"

#include "workspace/PrintCropServices.h"
#include "workspace/WorkspaceLog.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Qorva {

namespace {
std::atomic<FileServices*> installed{nullptr};
std::atomic<PrintCropServices*> installedPrintCrop{nullptr};
constexpr double kMaxDpi = 3600.0;
} // namespace

FileServices* fileServices()
{
    return installed.load();
}

void setFileServices(FileServices* services)
{
    installed.store(services);
}

PrintCropServices* printCropServices()
{
    return installedPrintCrop.load();
}

void setPrintCropServices(PrintCropServices* services)
{
    installedPrintCrop.store(services);
}

Dpi readImageDpi(const MetaDataPtr& metadata, Dpi fallback)
{
    if (!metadata || !metadata->HasSection("/STD"))
        return fallback;
    const auto& section = metadata->GetSection("/STD");
    if (!section || !section->HasValue("ResolutionUnit") || !section->HasValue("XResolution")
        || !section->HasValue("YResolution"))
        return fallback;
    const int unit = section->GetValue("ResolutionUnit").toInt();
    bool okX = false, okY = false;
    double x = section->GetValue("XResolution").toDouble(&okX);
    double y = section->GetValue("YResolution").toDouble(&okY);
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y))
        return fallback;
    x = std::min(x, kMaxDpi);
    y = std::min(y, kMaxDpi);
    if (unit == 2 && x >= 28 && y >= 28)
        return {x, y};
    if (unit == 3 && x >= 11 && y >= 11)
        return {x * 2.54, y * 2.54};
    return fallback;
}

void setImageDpi(MetaDataPtr& metadata, Dpi dpi)
{
    if (!metadata)
        return;
    auto& section = metadata.detach()->GetOrCreateSection("/STD");
    section->SetValue("ResolutionUnit", 2);
    section->SetValue("XResolution", dpi.x);
    section->SetValue("YResolution", dpi.y);
    qCInfo(logWorkspace, "setImageDpi(): (%d,%d)", int(std::lround(dpi.x)), int(std::lround(dpi.y)));
}

RecentFiles addRecentFile(const QStringList& stored, const QString& path)
{
    RecentFiles r{stored, {}};
    if (!path.isEmpty()) {
        r.stored.removeAll(path);
        r.stored.prepend(path);
        while (r.stored.size() > MaxRecentFiles)
            r.stored.removeLast();
    }
    for (const QString& entry : r.stored)
        if (QFileInfo(entry).isFile())
            r.shown << entry;
    return r;
}

} // namespace Qorva
