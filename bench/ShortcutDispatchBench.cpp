// In-process cost of one global shortcut press and release, from the window server's hot-key events to
// the command, with the three default shortcuts registered as the program registers them (default
// logging).
#include "platform/x11/HotKeyServer.h"
#include "settings/Settings.h"
#include "shortcuts/ShortcutActions.h"
#include "shortcuts/ShortcutApplier.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
// Accepts every hot key; the benchmark emits its presses.
class AcceptingServer : public HotKeyServer {
public:
    int registerHotKey(qint64, quint16, quint64, bool) override { return success; }
    void removeHotKey(qint64) override {}
    void setHotKeyEnabled(qint64, bool) override {}
    bool isHotKeyEnabled(qint64) const override { return true; }
    OperatingMode operatingMode() const override { return OperatingMode::enabled; }
    void setOperatingMode(OperatingMode) override {}
};

class CountingActions : public ShortcutActions {
public:
    void setAnalyticsActionIsShortcut(bool) override {}
    void toggleAppActivityIcons() override { ++runs; }
    void clearActiveAppIcons() override { ++runs; }
    void centerCursorAction() override { ++runs; }
    void toggleTimerInput() override { ++runs; }
    void clearCompletedTimers() override { ++runs; }
    long runs = 0;
};

Settings defaultShortcuts() {
    Settings settings;
    const auto stored = [](std::int64_t id, quint16 key) {
        return CGSKeyboardShortcutDefinition{id, key, 0x120000, ShortcutAcquisitionPolicy::none};
    };
    settings.cursorAppListShortcut = stored(0, 126);
    settings.centerCursorShortcut = stored(2, 41);
    settings.clearAppIconsShortcut = stored(3, 125);
    return settings;
}

// The press of the last-registered shortcut walks every list to its end.
void BM_pressToCommand(benchmark::State& state) {
    AcceptingServer server;
    HotKeyServer::setShared(&server);
    CountingActions actions;
    {
        ShortcutApplier applier(actions);
        applier.apply(defaultShortcuts());
        for (auto _ : state) {
            emit server.pressed(3);
            emit server.released(3);
        }
    }
    CGSKeyboardShortcut::invalidateAll();
    HotKeyServer::setShared(nullptr);
    if (actions.runs != state.iterations()) state.SkipWithError("a press did not run its command once");
}
BENCHMARK(BM_pressToCommand);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
