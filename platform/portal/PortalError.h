#pragma once

#include "Errors.h"

// The desktop's portal refused, or failed, what the program asked of it.
class EPortalError : public Exception {
public:
    using Exception::Exception;
};
