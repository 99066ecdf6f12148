#include "common/FireTimeArchive.h"
#include "common/TimerStoreFixture.h"
#include "e2e/E2eFixture.h"
#include "e2e/RunningTimerPixels.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>

namespace {
const QString panelTitle = QStringLiteral("Quillmere Timer");

// The duration panel once it shows and holds the keyboard: keys typed before that, which a loaded machine
// leaves time for, go to the window that had it.
std::optional<QRect> panelWithTheKeys(const X11Probe& probe) {
    std::optional<QRect> panel;
    X11Probe::waitFor(
        [&] { return (panel = probe.shownWindow(panelTitle)) && probe.hasInputFocus(panelTitle); });
    return probe.hasInputFocus(panelTitle) ? panel : std::nullopt;
}

// Seconds since 1 January 2001, as the Clock store keeps its dates.
double referenceTime(double secondsFromNow) {
    return QDateTime::currentSecsSinceEpoch() - 978307200.0 + secondsFromNow;
}

class Timers : public E2eFixture {
protected:
    explicit Timers(Needs needs = Needs::display)
        : E2eFixture(needs) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        turnOnTimers();
        Settings settings = StoredSettings::itemsWithClock();
        // Super+Shift+T opens the duration panel.
        settings.setTimerShortcut = CGSKeyboardShortcutDefinition{4, 17, 0x120000, {}};
        ASSERT_TRUE(stored.write(settings));
        X11Probe::xdotool({"mousemove", "400", "300"});
    }
    // Pixels of the running colour beside the pointer: a running timer's row.
    bool showsRunningTimer() const {
        const auto window = itemsWindow();
        return window && RunningTimerPixels::shownIn(probe.grab(*window));
    }
    // The widest row of running-colour pixels beside the pointer: a bar is much wider than a text row.
    int widestRunningRow() const {
        const auto window = itemsWindow();
        return window ? RunningTimerPixels::widestRow(probe.grab(*window)) : 0;
    }

    // A ten-minute timer in the Clock store with about eight minutes left.
    static void storeRunningTimer() {
        TimerStoreFixture::write(
            {{.primaryKey = 1,
              .state = 3,
              .duration = 600,
              .fireTime = FireTimeArchive::date(referenceTime(500), FireTimeArchive::Encoding::binary),
              .title = QStringLiteral("Tea"),
              .url = std::nullopt}});
    }
};
// The same user with a screen reader.
class ReaderAtTheDurationPanel : public Timers {
protected:
    ReaderAtTheDurationPanel()
        : Timers(Needs::accessibility) {}
};
// The same user with the settings window's Timers pane at hand.
class TimersPane : public Timers {
protected:
    TimersPane()
        : Timers(Needs::accessibility) {}
};
} // namespace

TEST_F(Timers, AClockTimerShowsBesideThePointerWhileItIsInTheStore) {
    storeRunningTimer();
    ASSERT_TRUE(quillmere.start());
    EXPECT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 8000))
        << quillmere.output().toStdString();
    TimerStoreFixture::write({});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !showsRunningTimer(); }, 5000)) << "the deleted timer goes";
}

// A run killed while it shows the Clock store's timers leaves its copy of the store, and one killed during a
// write of the settings file the write's temporary file; the next start removes both, and keeps its own copy.
TEST_F(Timers, WhatAKilledRunLeftIsRemovedAtTheNextStart) {
    const QString temporary = env.root() + "/tmp";
    ASSERT_TRUE(QDir().mkpath(temporary));
    env.set("TMPDIR", QFile::encodeName(temporary));
    const auto copies = [&] { return QDir(temporary).entryList({"quillmere-timers-*"}, QDir::Dirs); };
    storeRunningTimer();
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 8000))
        << quillmere.output().toStdString();
    const QStringList killed = copies();
    ASSERT_EQ(killed.size(), 1);
    const QString scratch = stored.path() + ".Xk3mQ9";
    QFile interrupted(scratch);
    ASSERT_TRUE(interrupted.open(QIODevice::WriteOnly));
    interrupted.write("<?xml");
    interrupted.close();
    quillmere.stop(SIGKILL);
    ASSERT_EQ(copies(), killed);

    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(X11Probe::waitFor([&] { return copies().size() == 1 && copies() != killed; }, 8000))
        << copies().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(scratch));
    EXPECT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 8000));
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    EXPECT_TRUE(copies().isEmpty()) << "a run that ends removes its copy";
}

TEST_F(Timers, ARunningTimerAtStartLeavesTheItemsOn) {
    storeRunningTimer();
    ASSERT_TRUE(quillmere.start());
    // The launch turns the items on a second after start; the timer shows them too, and the launch step
    // leaves them on. The notification watch is installed a second after that step.
    ASSERT_TRUE(X11Probe::waitFor([&] { return quillmere.errors().contains("Installing AX Runloop"); }, 8000))
        << quillmere.output().toStdString();
    EXPECT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 5000))
        << quillmere.output().toStdString();
    EXPECT_EQ(stored.cursorAppListActive(), true);
}

TEST_F(Timers, ATrayPresetStartsATimerBesideThePointer) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    // The launch turns the items on a second after start; the menu is opened after that.
    ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000));
    EXPECT_FALSE(showsRunningTimer());

    // Hide, Clear, Center, Timers; into the submenu; its first item is "1 min".
    TrayHost::choose(probe, {"Down", "Down", "Down", "Down", "Right", "Return"});
    X11Probe::xdotool({"mousemove", "400", "300"});
    TrayHost::movePointerAfterChoosing();
    EXPECT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 5000))
        << quillmere.output().toStdString();
}

TEST_F(Timers, TheDurationPanelOpensAtThePointerAndStartsWhatIsTyped) {
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000))
        << quillmere.output().toStdString();
    X11Probe::xdotool({"key", "super+shift+t"});
    const std::optional<QRect> panel = panelWithTheKeys(probe);
    ASSERT_TRUE(panel) << quillmere.output().toStdString();
    const QPoint pointer = probe.pointer();
    EXPECT_LT((panel->topLeft() - pointer).manhattanLength(), 100) << "the panel opens beside the pointer";

    X11Probe::xdotool({"type", "--delay", "30", "abc"});
    X11Probe::xdotool({"key", "Return"});
    EXPECT_TRUE(X11Probe::staysFalse([&] { return !probe.shownWindow(panelTitle); }, 700))
        << "an invalid duration keeps the panel open";
    // The items make way while the panel is open, and come back once it closes.
    X11Probe::xdotool({"key", "Escape"});
    ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(panelTitle); }));
    X11Probe::xdotool({"mousemove_relative", "--", "4", "4"});
    ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }));
    EXPECT_FALSE(showsRunningTimer()) << "and starts nothing";

    X11Probe::xdotool({"key", "super+shift+t"});
    ASSERT_TRUE(panelWithTheKeys(probe));
    X11Probe::xdotool({"type", "--delay", "30", "25m"});
    X11Probe::xdotool({"key", "Return"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(panelTitle); }));
    X11Probe::xdotool({"mousemove_relative", "--", "4", "4"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 5000));
}

// The red flash of a refused duration is also said: the field is an invalid entry, described by why, which
// stands above it in words while the field stays put; all of it goes as the text changes.
TEST_F(ReaderAtTheDurationPanel, ARefusedDurationIsToldInWordsAndAsAnInvalidEntry) {
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000))
        << quillmere.output().toStdString();
    X11Probe::xdotool({"key", "super+shift+t"});
    std::optional<AccessibleNode> panel;
    ASSERT_TRUE(X11Probe::waitFor([&] { return (panel = programNode("frame", panelTitle)).has_value(); }))
        << quillmere.output().toStdString();
    const std::optional<AccessibleNode> field = control(*panel, "text", "Timer duration");
    ASSERT_TRUE(field);
    ASSERT_TRUE(panelWithTheKeys(probe));
    const QRect typedInto = field->extents();
    const QString reason = "Not a duration: try 5, 1:30 or 25m";
    const auto reasonShown = [&] {
        const std::optional<AccessibleNode> label = panel->find("label", reason);
        return label && label->hasState("showing");
    };

    X11Probe::xdotool({"type", "--delay", "30", "abc"});
    X11Probe::xdotool({"key", "Return"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return field->hasState("invalid-entry"); }));
    EXPECT_EQ(field->description(), reason);
    EXPECT_TRUE(X11Probe::waitFor(reasonShown));
    EXPECT_TRUE(X11Probe::waitFor([&] { return field->extents() == typedInto; }))
        << "the field stays where it was typed into";
    const std::optional<QRect> grown = probe.shownWindow(panelTitle);
    ASSERT_TRUE(grown);
    EXPECT_TRUE(grown->contains(panel->find("label", reason)->extents())) << "the words are on the panel";

    X11Probe::xdotool({"key", "BackSpace"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !field->hasState("invalid-entry") && !reasonShown(); }));
    EXPECT_NE(field->description(), reason);
    X11Probe::xdotool({"key", "Escape"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(panelTitle); }));
}

TEST_F(TimersPane, ChoosingLinearStoresItAndTurnsTheRunningTimerIntoABar) {
    storeRunningTimer();
    startWithTrayIcon();
    ASSERT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 8000))
        << quillmere.output().toStdString();
    const int textRow = widestRunningRow();
    EXPECT_LT(textRow, 150) << "a text row";

    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const auto pane = control(*window, "push button", "Timers");
    ASSERT_TRUE(pane && pane->doAction("Press"));
    // Qt names a combo box on this desktop by its current text; its label is the "Display Style" beside it.
    ASSERT_TRUE(control(*window, "label", "Display Style"));
    const auto style = control(*window, "combo box", "Text");
    ASSERT_TRUE(style);
    const auto listShows = [&] {
        const auto linear = programNode("list item", "Linear");
        return linear && linear->hasState("showing");
    };
    ASSERT_TRUE(clickUntil(*style, listShows));
    X11Probe::xdotool({"key", "Down", "Down", "Return"});
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto settings = stored.read();
        return settings && settings->timerVisualizationType == "linear";
    })) << quillmere.output().toStdString();
    nudge({400, 300});
    EXPECT_TRUE(X11Probe::waitFor([&] { return widestRunningRow() >= 150; }, 5000))
        << "a bar, without a restart; widest run " << widestRunningRow();
}

namespace {
// The same user, whose settings file holds colours no 16-bit channel holds.
class ExactStoredColours : public TimersPane {
protected:
    void SetUp() override {
        TimersPane::SetUp();
        if (IsSkipped()) return;
        std::optional<Settings> settings = stored.read();
        ASSERT_TRUE(settings);
        settings->clockColor = CodableColor{0.3, 0.6, 0.123456789, 0.5};
        settings->clockGlowColor = CodableColor{0.7, 0.1, 0.987654321, 0.25};
        settings->timerColorRunning = CodableColor{0.2, 0.8, 0.55555555, 1};
        settings->timerTextColorWarning = CodableColor{0.01, 0.02, 0.03, 0.9};
        ASSERT_TRUE(stored.write(*settings));
        written = colourForms();
        startWithTrayIcon();
    }
    // Each colour key of the clock and the timers with its stored form, as the file holds it.
    QStringList colourForms() const {
        QFile file(stored.path());
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QString text = QString::fromUtf8(file.readAll());
        const QRegularExpression form(
            QStringLiteral("<key>(clock|timer)\\w*Color\\w*</key>\\s*<dict>.*?</dict>"),
            QRegularExpression::DotMatchesEverythingOption);
        QStringList forms;
        for (auto match = form.globalMatch(text); match.hasNext();)
            forms << match.next().captured();
        return forms;
    }
    // As the test wrote them, before the program started.
    QStringList written;
};
} // namespace

TEST_F(ExactStoredColours, OpeningTheClockAndTimersPanesLeavesThemByteForByte) {
    ASSERT_EQ(written.size(), 10);
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const auto clock = control(*window, "push button", "Clock");
    ASSERT_TRUE(clock && clock->doAction("Press"));
    ASSERT_TRUE(control(*window, "push button", "Fill")) << quillmere.output().toStdString();
    const auto timers = control(*window, "push button", "Timers");
    ASSERT_TRUE(timers && timers->doAction("Press"));
    ASSERT_TRUE(control(*window, "label", "Display Style")) << quillmere.output().toStdString();
    // Back to the Clock pane: its loader runs again.
    ASSERT_TRUE(clock->doAction("Press"));
    ASSERT_TRUE(control(*window, "push button", "Fill"));

    const QStringList now = colourForms();
    ASSERT_EQ(now.size(), written.size());
    for (qsizetype i = 0; i < written.size(); ++i)
        EXPECT_EQ(now[i].toStdString(), written[i].toStdString());
}

// Every change in a pane stores and applies the settings; with the Clock store missing, the reader says so
// once for the whole run, not once a change.
TEST_F(TimersPane, ChangesInAPaneSayNothingMoreOfTheMissingStore) {
    startWithTrayIcon();
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const auto pane = control(*window, "push button", "Timers");
    ASSERT_TRUE(pane && pane->doAction("Press"));
    for (const bool up : {true, false, true, false}) {
        const auto segment = control(*window, "", up ? "Count Up" : "Count Down");
        ASSERT_TRUE(segment && (segment->doAction("Toggle") || segment->doAction("Press")));
        ASSERT_TRUE(X11Probe::waitFor([&] {
            const auto settings = stored.read();
            return settings && settings->timerCountUp == up;
        })) << quillmere.output().toStdString();
    }
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    EXPECT_EQ(quillmere.errors().count(": No such file or directory."), 1)
        << quillmere.errors().toStdString();
}

// The items beside the pointer, a running timer among them, never lie over the duration panel, wherever
// the pointer goes while it is open (typing, which hides them too, is left out); they come back once it
// closes.
TEST_F(Timers, TheItemsBesideThePointerNeverCoverTheDurationPanel) {
    Settings settings = *stored.read();
    settings.hideItemsDuringTyping = false;
    ASSERT_TRUE(stored.write(settings));
    storeRunningTimer();
    ASSERT_TRUE(quillmere.start());
    ASSERT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 8000))
        << quillmere.output().toStdString();
    X11Probe::xdotool({"key", "super+shift+t"});
    const std::optional<QRect> panel = panelWithTheKeys(probe);
    ASSERT_TRUE(panel) << quillmere.output().toStdString();
    const auto covered = [&] {
        const std::optional<QRect> items = itemsWindow();
        return items && items->intersects(*panel);
    };
    EXPECT_TRUE(X11Probe::waitFor([&] { return !covered(); })) << "as the panel opens";
    for (const QPoint at : {panel->center(), panel->topLeft() + QPoint(12, 20), panel->bottomLeft()}) {
        X11Probe::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        EXPECT_TRUE(X11Probe::staysFalse(covered, 1500)) << "pointer at " << at.x() << "," << at.y();
    }

    X11Probe::xdotool({"key", "Escape"});
    ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(panelTitle); }));
    X11Probe::xdotool({"mousemove_relative", "--", "4", "4"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return showsRunningTimer(); }, 5000)) << "back once it closes";
}

// At each corner of the screen, at 100 % and at 200 %, the panel lies wholly on the screen.
TEST_F(Timers, TheDurationPanelOpenedAtEachCornerLiesWhollyOnTheScreen) {
    QProcess geometry;
    geometry.start("xdotool", {"getdisplaygeometry"});
    ASSERT_TRUE(geometry.waitForFinished(stretchedDeadline(5000)));
    const QList<QByteArray> size = geometry.readAllStandardOutput().trimmed().split(' ');
    ASSERT_EQ(size.size(), 2);
    const QRect screen(0, 0, size[0].toInt(), size[1].toInt());
    for (const QByteArray dpi : {"96", "192"}) {
        ASSERT_TRUE(X11Probe::setResources("Xft.dpi: " + dpi + "\n"));
        X11Probe::xdotool({"mousemove", "400", "300"});
        ASSERT_TRUE(quillmere.start());
        ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000))
            << dpi.toStdString() << " dpi\n"
            << quillmere.output().toStdString();
        for (const QPoint corner :
             {screen.topLeft(), screen.topRight(), screen.bottomLeft(), screen.bottomRight()}) {
            X11Probe::xdotool({"mousemove", QString::number(corner.x()), QString::number(corner.y())});
            X11Probe::xdotool({"key", "super+shift+t"});
            const std::optional<QRect> panel = panelWithTheKeys(probe);
            ASSERT_TRUE(panel) << dpi.toStdString();
            EXPECT_TRUE(screen.contains(*panel))
                << "at " << dpi.toStdString() << " dpi, pointer " << corner.x() << "," << corner.y()
                << ": panel " << panel->x() << "," << panel->y() << " " << panel->width() << "x"
                << panel->height();
            X11Probe::xdotool({"key", "Escape"});
            ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(panelTitle); }));
        }
        EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    }
    X11Probe::setResources({});
}
