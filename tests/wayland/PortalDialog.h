#pragma once

#include "MutterUser.h"

// The GNOME portal's "Remote desktop" dialog, answered as a user would: it
// sits in the middle of the 1600x1000 monitor of tests/with-wayland.sh,
// with "Cancel" and "Share" in its header and the switch "Allow remote
// interaction" below the list of monitors.
enum class PortalAnswer { Allow, Cancel, ShareWithoutInput };

bool PortalDialogShows(const QImage& screen);
// Waits up to `patienceMs` for the dialog, then answers. Returns false when
// it never showed or did not take the answer.
bool AnswerPortalDialog(MutterUser& user, PortalAnswer answer, int patienceMs = 30000);
