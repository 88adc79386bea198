#pragma once
// The rulers and guides of an image window. The window, its layout and the tools reach them through
// this object; until the rulers are built they stay hidden and offer nothing to snap to.
#include <QObject>
#include <QPoint>

namespace Qorva::DataView {

class ImageWindow;

class RulersAndGuides : public QObject
{
    Q_OBJECT
public:
    explicit RulersAndGuides(ImageWindow* owner);
    ~RulersAndGuides() override;

    ImageWindow* Window() const { return window; }
    bool IsRulersVisible() const { return false; }
    // Thickness of a ruler in the layout; 0 while hidden.
    int RulerThickness() const { return 0; }
    // The global cursor position the rulers mark; (0, 0) when the cursor left the view.
    void SetMouseMark(const QPoint& globalPos) { mouseMark = globalPos; }
    QPoint MouseMark() const { return mouseMark; }
    // Repaint what follows the view after a zoom, pan or resize.
    void Update(bool rulers, bool grids, bool pixelGrids, bool guides);
    // The split views gained a second viewport.
    void ConnectSecondViewport() {}
    void Retranslate() {}

private:
    ImageWindow* window;
    QPoint mouseMark;
};

} // namespace Qorva::DataView
