#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// The text fields of GTK dialogs on the screen, top to bottom: their inside
// is the only pure white that is wide and more than a few rows high (the
// dialog body and the buttons are grey).
QList<QRect> WhiteFields(const QImage& screen);
