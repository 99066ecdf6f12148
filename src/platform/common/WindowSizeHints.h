#pragma once

// Keeps the size hints of every window of ours to what the window shows. On a scaled desktop Qt gives the
// window manager a resize step for a window that asks for none, and with it the window's base size, which is
// -1 by -1 unless set: fluxbox then grows a window with no largest size to 65535 pixels square, an invisible
// frame that takes the clicks on every monitor beside it.
namespace WindowSizeHints {
// Once, at start, for the whole program: each window is given a base size of nothing before it is mapped.
void install();
} // namespace WindowSizeHints
