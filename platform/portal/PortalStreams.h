#pragma once

#include "Services.h"

#include <QList>
#include <QRect>

// One screen-cast stream of a remote-desktop session: a monitor, with its
// place in the desktop's layout. Absolute pointer positions are given
// relative to a stream.
struct PortalStream {
    quint32 node = 0;
    QRect area;
};

struct StreamPoint {
    quint32 node = 0;
    double x = 0;
    double y = 0;
    friend bool operator==(const StreamPoint&, const StreamPoint&) = default;
};

// The stream of the monitor that holds the position, and the position in
// that stream's units. A position beside every monitor goes to the nearest
// edge of the nearest monitor, as a real pointer would stop there.
// Precondition: streams is not empty.
StreamPoint MapToStream(const QList<PortalStream>& streams, Point position);
