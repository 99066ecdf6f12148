#pragma once

// Makes Qt's coordinates the X server's own pixels. The pointer, the overlay window and the hot keys
// all work in X coordinates; if Qt scaled its coordinate space by the desktop's DPI, screens, pointer
// positions and windows would disagree (a centred pointer would land at a quarter of the screen at
// 192 dpi). Text still follows the desktop's DPI. Must run before the application object is made; a
// scaling the user asked for explicitly is left alone.
void useNativePixels();
