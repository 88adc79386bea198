#pragma once
// The hexagonal control of the black-and-white mix: six weights, one per colour sector (red,
// green, blue, cyan, magenta, yellow), each shown as a band of one sixth of a hexagonal ring whose
// outer edge the user drags.
#include <QPoint>
#include <QWidget>

#include <array>

namespace Qorva::GUI {

class GrayMixer : public QWidget
{
    Q_OBJECT

public:
    using Weights = std::array<float, 6>;
    static constexpr float MinWeight = -2.0f;
    static constexpr float MaxWeight = 3.0f;

    explicit GrayMixer(QWidget* parent = nullptr);

    Weights values() const { return weights; }
    void setValues(const Weights& values);
    QSize sizeHint() const override;

    // The sector index and weight under a widget point.
    struct Hit {
        int sector;
        float weight;
    };
    Hit hitTest(QPointF pos) const;
    QPoint centre() const;

signals:
    void changed();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Weights weights { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    int activeSector = -1;
    bool pendingChange = false;
    bool dragging = false;
};

} // namespace Qorva::GUI
