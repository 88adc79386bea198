#include "workspace/brushes/HistoryTool.h"

#include "gui/QorvaParam.h"
#include "storage/core/ElementTraits.h"
#include "storage/functors/ApplyProcessing.h"
#include "storage/functors/DataProcessing4.h"
#include "storage/functors/DataProcessing_ipol5.h"
#include "storage/image/DataPyramid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cstring>

namespace Qorva {

using DataStorage::ChannelAlpha;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using Detail::RectT;

namespace {

// Whether an alpha channel holds its type's full value everywhere.
bool opaqueEverywhere(const DataChannel& alpha)
{
    std::array<unsigned char, 8> value{};
    if (!alpha.isUniform(value.data()))
        return false;
    switch (alpha.type) {
    case DataStorage::ElementU8: return value[0] == 255;
    case DataStorage::ElementU16: {
        std::uint16_t v = 0;
        std::memcpy(&v, value.data(), sizeof v);
        return v == 65535;
    }
    case DataStorage::ElementFloat: {
        float v = 0;
        std::memcpy(&v, value.data(), sizeof v);
        return v == 1.0f;
    }
    default: return false;
    }
}

} // namespace

HistoryTool::HistoryTool(int viewportIndex, QObject* parent)
    : MaskBrushTool(viewportIndex, parent, 1.0f)
{
    minSize = 1;
    maxSize = 1000;
}

HistoryTool::~HistoryTool() { StopJob(); }

void HistoryTool::setSourceOne(bool set) { restore = set; }

void HistoryTool::setDefaults()
{
    resetDefaults(1.0f);
    restore = true;
    if (panel && restoreBox)
        restoreBox->setChecked(true);
}

bool HistoryTool::source(PixelPlane& out) const
{
    if (restore) {
        if (!imageSource || imageSource->levels.empty())
            return false;
        out = PixelPlane(*imageSource);
        return true;
    }
    if (!resultSource)
        return false;
    out = *resultSource;
    return true;
}

void HistoryTool::BeginStroke()
{
    MaskBrushTool::BeginStroke();
    sourceAlpha = false;
    PixelPlane s;
    if (!source(s))
        return;
    if (const DataChannel* alpha = s.channel(ChannelAlpha))
        sourceAlpha = !opaqueEverywhere(*alpha);
}

void HistoryTool::ApplyStroke(bool)
{
    if (strokeMask.applyRegion.isEmpty())
        return;
    PixelPlane s;
    if (source(s)) {
        const RectT<int> box = applyBox();
        const DataChannel* sAlpha = s.channel(ChannelAlpha);
        if (!sourceAlpha || !sAlpha) {
            mixColours(s, box);
        } else {
            // Without an alpha of its own the before plane reads as opaque.
            const DataChannel* aAlpha = beforePlane.channel(ChannelAlpha);
            const int alphaType = aAlpha ? aAlpha->type : beforePlane.pixelType();
            DataChannel opaque;
            if (!aAlpha) {
                opaque = DataChannel(beforePlane.size(), alphaType);
                opaque.fillRectMax(opaque.bounds());
                aAlpha = &opaque;
            }
            const DataChannel* coverage = strokeMask.channel();
            for (int id = DataStorage::ChannelGray; id <= DataStorage::ChannelIndexed; ++id) {
                const DataChannel* a = beforePlane.channel(id);
                const DataChannel* x2 = s.channel(id);
                if (!a || !x2 || !workPlane.hasChannel(id) || a->type != aAlpha->type || x2->type != sAlpha->type)
                    continue;
                DataChannel* b = workPlane.channelRW(id);
                auto fn = DataStorage::createIpol5(b->type, a->type, x2->type, coverage->type);
                if (!fn)
                    continue;
                fn->setOpacity(strengthValue);
                DataStorage::applyProcessing6(*fn, {b, DataStorage::Region(box)}, {a, {}}, {aAlpha, {}}, {x2, {}},
                                              {sAlpha, {}}, {coverage, {}}, nullptr);
            }
            if (workPlane.hasChannel(ChannelAlpha) && beforePlane.hasChannel(ChannelAlpha)) {
                DataChannel* b = workPlane.channelRW(ChannelAlpha);
                auto fn = DataStorage::createIpol3(b->type, aAlpha->type, sAlpha->type, coverage->type);
                if (fn) {
                    fn->setOpacity(strengthValue);
                    DataStorage::applyProcessing4(*fn, {b, DataStorage::Region(box)}, {aAlpha, {}}, {sAlpha, {}},
                                                  {coverage, {}}, nullptr);
                }
            }
        }
    }
    strokeMask.applyRegion = DataStorage::Region();
}

void HistoryTool::AddContextRows(QVBoxLayout* layout)
{
    MaskBrushTool::AddContextRows(layout);
    restoreBox = new QCheckBox(panel);
    restoreBox->setObjectName(QStringLiteral("restoreBox"));
    restoreBox->setChecked(restore);
    connect(restoreBox, &QCheckBox::toggled, this, &HistoryTool::setSourceOne);
    layout->addWidget(restoreBox);
}

void HistoryTool::SaveContextValues()
{
    MaskBrushTool::SaveContextValues();
    savedRestore = restore;
}

void HistoryTool::RestoreContextValues()
{
    MaskBrushTool::RestoreContextValues();
    restore = savedRestore;
}

void HistoryTool::Retranslate()
{
    if (!panel)
        return;
    retranslateRows("HistoryBrush", "Common", "HistoryBrush_HINT_Strength", nullptr);
    if (restoreBox) {
        restoreBox->setText(QCoreApplication::translate("Brushes", "Restore Original"));
        restoreBox->setToolTip(QCoreApplication::translate("Brushes", "RESTORE_PARAM_HINT"));
    }
}

} // namespace Qorva
