// The audio back end's log: a capture support of its own for the length of one operation
// (the back-end classes are no framework objects).
#pragma once

#include "ScopedCaptureLog.h"

typedef ScopedCaptureLog AudioBackEndLog;
