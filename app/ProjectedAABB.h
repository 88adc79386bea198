#pragma once
// Bounding box of the visible part of a rectangle under a perspective transform.
#include "app/DAffineTransform.h"

namespace Qorva {

// Rectangles of four doubles {x1, y1, x2, y2}, half-open.
struct ProjectedRect
{
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// Writes into out the box, in t's output space, of the part of rect inside the quadrilateral that
// inverse maps clip to; all zeros when that part is empty or the quadrilateral is not convex.
void projectedAABB(const DAffineTransform& t, const DAffineTransform& inverse, const ProjectedRect& rect,
                   const ProjectedRect& clip, ProjectedRect& out);

// The same over any rectangle type with the fields x1, y1, x2, y2.
template <class Rect>
void ProjectedAABB(const DAffineTransform& t, const DAffineTransform& inverse, const Rect& rect, const Rect& clip,
                   Rect& out)
{
    ProjectedRect r;
    projectedAABB(t, inverse, {rect.x1, rect.y1, rect.x2, rect.y2}, {clip.x1, clip.y1, clip.x2, clip.y2}, r);
    out.x1 = r.x1;
    out.y1 = r.y1;
    out.x2 = r.x2;
    out.y2 = r.y2;
}

} // namespace Qorva
