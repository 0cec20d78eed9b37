/*
 * Maps a desktop position to the nearest screen-cast stream and an offset within it, by clamping
 * the position into each stream's area and keeping the smallest squared distance.
 */
#include "PortalStreams.h"

#include <algorithm>

StreamPoint MapToStream(const QList<PortalStream>& streams, Point position)
{
    const PortalStream* best = nullptr;
    qint64 bestDistance = 0;
    Point bestPoint;
    for (const PortalStream& stream : streams) {
        const QRect& a = stream.area;
        const Point inside{std::clamp(position.x, a.left(), a.right()), std::clamp(position.y, a.top(), a.bottom())};
        const qint64 dx = position.x - inside.x;
        const qint64 dy = position.y - inside.y;
        const qint64 distance = dx * dx + dy * dy;
        // Strict < keeps the earlier stream on ties. For example, (-5,10) beside an area starting
        // at (0,0) clamps to (0,10), a distance of 25.
        if (!best || distance < bestDistance) {
            best = &stream;
            bestDistance = distance;
            bestPoint = inside;
        }
    }
    return {best->node, double(bestPoint.x - best->area.left()), double(bestPoint.y - best->area.top())};
}
