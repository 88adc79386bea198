// The main window's retouch brushes: each paints into the engine's result plane, shows its work
// through the engine's post filter and records its strokes in the window's undo list; the history
// brush reads the opened image and the last full-image result.
#include "workspace/PluginUI.h"

void PluginUI::setupBrushes()
{
    for (Qorva::BrushTool* brush : std::initializer_list<Qorva::BrushTool*>{&denoiseTool, &historyTool, &smudgeTool}) {
        brush->target = &engine.workingResult;
        brush->displayUpdater = &engine.postFilter;
        brush->undoList = &brushUndoRedo;
    }
    historyTool.imageSource = &engine.sourcePyramid;
    historyTool.resultSource = &engine.committedResult;
    // Tools of the after tab, each with its button of the tools column.
    tools[SmudgeTool] = {&smudgeTool, &smudgeTool, btnSmudgeTool, 2};
    tools[HistoryTool] = {&historyTool, &historyTool, btnHistoryTool, 2};
    tools[DenoiseTool] = {&denoiseTool, &denoiseTool, btnDenoiseTool, 2};
}

void PluginUI::resizeCurrentBrush(int step)
{
    if (auto* brush = qobject_cast<Qorva::BrushTool*>(toolEntry(currentTool()).brush))
        brush->setBrushSize(brush->shape().size + step);
}

bool PluginUI::brushStrokeOpen() const
{
    return denoiseTool.isStrokeActive() || historyTool.isStrokeActive() || smudgeTool.isStrokeActive();
}

void PluginUI::stopBrushes()
{
    for (Qorva::BrushTool* brush : std::initializer_list<Qorva::BrushTool*>{&denoiseTool, &historyTool, &smudgeTool})
        brush->StopJob();
}
