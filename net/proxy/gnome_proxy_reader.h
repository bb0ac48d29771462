// GNOME's proxy settings (the schema org.gnome.system.proxy), read through GSettings as GNOME's
// own programs read them: from dconf in a GNOME session, or from the backend GSETTINGS_BACKEND
// names. The desktops that keep their proxy there (Cinnamon, MATE, Budgie...) are read alike.
#pragma once

#include "net/proxy/desktop_proxy.h"

namespace net {

// A reader that gives nothing where the schema is not installed.
TDesktopProxyReader MakeGnomeProxyReader();

}  // namespace net
