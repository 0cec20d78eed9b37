#pragma once

#include <QString>

// Tahoma where it is installed (Wine ships a compatible one), else the name
// alone, for which the toolkit substitutes the desktop's sans serif. Needs a
// QGuiApplication.
QString TahomaFamily();
