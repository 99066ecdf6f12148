#pragma once

#include "platform/common/Log.h"

#include <QString>

// The application shell's diagnostic prints, under the one category "AppDelegate" whichever part of the
// shell prints them, so that one logging rule still shows them all.
const Log& delegateDiagnostics();

// A Boolean as the diagnostic lines write it.
QString boolText(bool value);
