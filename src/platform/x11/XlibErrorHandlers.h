#pragma once

// Xlib's stock error handlers end the process on any protocol or connection error. Installs handlers
// that return instead, unless the application has installed its own.
void installNonExitingXlibHandlers();
