/*
 * Finds wide, pure-white rectangles in a screenshot. WhiteRun gives each row's first white run
 * that is at least kMinWidth wide. WhiteFields joins consecutive rows whose runs start at the same
 * x into one band, and keeps the bands that are at least kMinHeight rows tall.
 */
#include "WhiteFields.h"

namespace {
constexpr int kMinWidth = 80;
constexpr int kMinHeight = 10;

// The first run of white at least kMinWidth wide in the row, or an empty one.
QPair<int, int> WhiteRun(const QImage& screen, int y)
{
    int start = -1;
    // x goes one past the last column, so a run that touches the right edge is still closed and
    // measured.
    for (int x = 0; x <= screen.width(); ++x) {
        const bool white = x < screen.width() && screen.pixel(x, y) == qRgb(255, 255, 255);
        if (white && start < 0)
            start = x;
        if (!white && start >= 0) {
            if (x - start >= kMinWidth)
                return {start, x};
            start = -1;
        }
    }
    // An end of 0 means no run, because a real run ends at kMinWidth or later.
    return {0, 0};
}
}

QList<QRect> WhiteFields(const QImage& image)
{
    const QImage screen = image.convertToFormat(QImage::Format_RGB32);
    QList<QRect> fields;
    QRect band;
    for (int y = 0; y <= screen.height(); ++y) {
        // The extra row past the bottom has no run, which closes and keeps a band that reaches the
        // last row.
        const auto run = y < screen.height() ? WhiteRun(screen, y) : QPair<int, int>{0, 0};
        // Only the left edge is compared, so the band keeps the width of its first row.
        if (run.second > 0 && !band.isNull() && run.first == band.left()) {
            band.setBottom(y);
            continue;
        }
        if (!band.isNull() && band.height() >= kMinHeight)
            fields.append(band);
        band = run.second > 0 ? QRect(QPoint(run.first, y), QPoint(run.second - 1, y)) : QRect();
    }
    return fields;
}
