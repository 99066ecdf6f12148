#pragma once

// Without a session bus, libdbus (and Qt through it) would start one with dbus-launch that outlives
// us. Run before anything connects: when no address is set, this sets the user's usual bus socket,
// $XDG_RUNTIME_DIR/bus (else /run/user/<uid>/bus), so a bus that starts later is still found.
void disableBusAutolaunch();
