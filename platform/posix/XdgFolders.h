#pragma once

#include "Services.h"

// Linux has no folder every user may write; shared data goes to the user's
// configuration folder instead.
class XdgFolders final : public IFolders {
public:
    QString CommonAppData() override;
};
