/*
 * Hands out one program-wide set of window factories, created empty on first use.
 */
#include "windows/PresentedWindows.h"

WindowFactories& WindowFactories::installed() {
    static WindowFactories factories;
    return factories;
}
