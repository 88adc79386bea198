#pragma once
// Vector paths: figures of cubic Bezier nodes, flattened to polylines for drawing and tested for
// containment by the even-odd or the nonzero rule.
#include "app/DAffineTransform.h"
#include "storage/core/Rect.h"
#include "storage/core/RefCounted.h"

#include <vector>

namespace Qorva::Document {

using Polyline = std::vector<DPoint>;

// One node: the incoming control point, the anchor and the outgoing control point. A corner node
// has both control points on its anchor.
struct VPathNode
{
    DPoint in;
    DPoint anchor;
    DPoint out;
};

struct VPathFigure
{
    std::vector<VPathNode> nodes;
    bool closed = true;
};

class VPath
{
public:
    enum Flag { NonZero = 2 };

    std::vector<VPathFigure> figures;
    int flags = 0;

    // One polyline per figure of two or more points; figure -1 means every figure.
    void Flatten(std::vector<Polyline>& out, int figure = -1, double tolerance = 0.5) const;
    void FlattenTransformed(std::vector<Polyline>& out, const DAffineTransform& t, int figure = -1,
                            double tolerance = 0.5) const;
    bool Contains(const DPoint& p) const;
    // The box of every anchor and control point (empty for no nodes).
    Detail::RectT<double> Bounds() const;
    bool HasNodes() const;
};

class VPaths : public Qorva::RefCounted<Qorva::MultiThreadedLocks>
{
public:
    std::vector<VPath> paths;
    Detail::RectT<double> Bounds() const;
};

} // namespace Qorva::Document
