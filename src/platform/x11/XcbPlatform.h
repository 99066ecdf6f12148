#pragma once

// Around the making of the application object; see makeApplication. Quillmere is an X11 program: its
// pointer, hot keys, input and permission checks all go through the X server. On a Wayland session Qt
// would pick its Wayland plugin, and windows would be placed in one coordinate space while the pointer
// is read in XWayland's. So Qt is asked for xcb, unless the user chose a platform in QT_QPA_PLATFORM;
// programs started from here are not handed our choice.
namespace XcbPlatform {
void choose();
void chosen();
} // namespace XcbPlatform
