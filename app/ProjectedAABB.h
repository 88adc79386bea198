#pragma once
// Bounding box of the visible part of a rectangle under a perspective transform.
#include "app/DAffineTransform.h"

namespace Qorva {

// Rectangles of four doubles {x1, y1, x2, y2}, half-open.
using ProjectedRect = Detail::RectT<double>;

// Writes into out the box, in t's output space, of the part of rect inside the quadrilateral that
// inverse maps clip to; all zeros when that part is empty or the quadrilateral is not convex.
void ProjectedAABB(const DAffineTransform& t, const DAffineTransform& inverse, const ProjectedRect& rect,
                   const ProjectedRect& clip, ProjectedRect& out);

} // namespace Qorva
