/*
 * Matches a window's names against the installed desktop entries, from exact claims to looser
 * ones, and falls back to the window's own names. The matching is static and works on any list
 * passed in; applicationOf() adds the cached listing and decides when to refresh it, before the
 * lookup by age and again after a miss.
 */
#include "platform/x11/WindowApplication.h"

#include <utility>

namespace {

using Rule = bool (*)(const DesktopEntry& entry, const QString& name);

bool idIs(const DesktopEntry& entry, const QString& name) {
    return entry.id == name;
}

bool startupClassIs(const DesktopEntry& entry, const QString& name) {
    return entry.startupWMClass == name;
}

bool idIsIgnoringCase(const DesktopEntry& entry, const QString& name) {
    return entry.id.compare(name, Qt::CaseInsensitive) == 0;
}

// "org.gnome.Nautilus" for a window that only calls itself "nautilus".
bool lastIdComponentIsIgnoringCase(const DesktopEntry& entry, const QString& name) {
    // Without a dot lastIndexOf gives -1, so the slice starts at 0 and the whole id is compared.
    const QStringView id(entry.id);
    return id.sliced(id.lastIndexOf(u'.') + 1).compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

WindowApplication::WindowApplication(AppDirectory directory, std::chrono::milliseconds missRescanInterval,
                                     std::chrono::milliseconds maxAge)
    : directory(std::move(directory))
    , missRescanInterval(missRescanInterval)
    , maxAge(maxAge) {}

std::optional<QString> WindowApplication::installedApplication(const WindowIdentity& window,
                                                               const QList<DesktopEntry>& entries) {
    const std::pair<Rule, const QString&> rules[] = {
        {idIs, window.gtkApplicationId},
        {startupClassIs, window.className},
        {startupClassIs, window.instanceName},
        {idIsIgnoringCase, window.className},
        {idIsIgnoringCase, window.instanceName},
        {lastIdComponentIsIgnoringCase, window.className},
        {lastIdComponentIsIgnoringCase, window.instanceName},
    };
    // Rules form the outer loop, so a stronger rule matching the last entry beats a weaker one
    // matching the first.
    for (const auto& [rule, name] : rules) {
        // An empty name would otherwise equal the empty startupWMClass of an entry that declares
        // none.
        if (name.isEmpty()) continue;
        for (const DesktopEntry& entry : entries)
            if (rule(entry, name)) return entry.id;
    }
    return std::nullopt;
}

// Programs without a desktop entry (scripts, self-built tools) still need an id that stays the same
// from one window to the next; the class name is that, and the name a user would recognise.
QString WindowApplication::applicationFor(const WindowIdentity& window, const QList<DesktopEntry>& entries) {
    if (auto installed = installedApplication(window, entries)) return *installed;
    for (const QString* name : {&window.className, &window.instanceName, &window.gtkApplicationId})
        if (!name->isEmpty()) return *name;
    return {};
}

QString WindowApplication::applicationOf(const WindowIdentity& window) {
    rescanIfOlderThan(maxAge);
    if (auto installed = installedApplication(window, entries)) return *installed;
    // With the default intervals, a miss on a 10-second-old listing rescans and tries again, while
    // one on a 2-second-old listing goes straight to the fallback. Windows without an entry thus
    // cannot cause a scan on every lookup.
    rescanIfOlderThan(missRescanInterval);
    return applicationFor(window, entries);
}

void WindowApplication::rescanIfOlderThan(std::chrono::milliseconds age) {
    // The timer is invalid until the first scan, so the first lookup always fills the listing.
    if (scanned.isValid() && scanned.elapsed() < age.count()) return;
    entries = directory.applications();
    scanned.start();
}
