#pragma once

#include "platform/x11/SystemPointerSize.h"
#include "settings/Enumerations.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class OverlayModel;
struct OverlayState;

// The one holder of the current settings. The settings file is the single source of truth: every
// load reads it whole, and every change reloads, changes fields, writes it back and applies it.
class AppConfig {
public:
    explicit AppConfig(std::unique_ptr<SystemPointerSize> pointerSize);
    ~AppConfig();

    static AppConfig& shared();

    Settings settings;

    // "Quillmere.plist" in the settings folder; none when there is no settings folder.
    static std::optional<QString> settingsFileURL();

    // Reads the file (creating it when missing), normalises it, follows the system pointer size and
    // fills in the default shortcuts. Never fails: problems are printed and the in-memory settings stay.
    // A file that still holds what the last load left in it, at the same pointer size, is not decoded
    // again: that load's settings are taken.
    Settings loadSettings();
    // Takes over the file and returns true when it reads and decodes cleanly; a file that is there but does
    // not read is moved aside (saying why), so that the next write loses nothing of it. While a saved change
    // is not in the file, the keys it changed keep their values in memory over the file's (the rest is taken
    // from a file that reads) and the result is false.
    bool reloadFromFile();
    // Why a write failed, in one line; none when the file took the settings.
    using WriteError = std::optional<QString>;
    // The write pattern of every settings writer: reload, change, normalise, write, apply. The change
    // stays in memory and is applied even when the write fails; the result says why it was not written.
    // Until a write succeeds, loads keep the settings it changed over the file's, so the next write that
    // succeeds stores the change.
    WriteError saveSettings(const std::function<void(Settings&)>& change);
    // The write of the show-and-hide command: takes the file over, changes and writes, without the rest of a
    // load, normalising or applying. A change the file cannot take stays pending as one saveSettings makes.
    WriteError writeChange(const std::function<void(Settings&)>& change);
    // Writes the in-memory settings as they are; errors are printed and returned.
    WriteError writeSettings();
    // Why a change saved by a writer is not in the file yet; none once every change is stored. Each
    // change of it posts NotificationNames::unsavedSettingsDidChange.
    const WriteError& unsavedReason() const { return unsaved; }
    // At quit: writes what is not stored yet, or a file that is missing or unreadable from memory; a file
    // that holds every change is left as the user may have edited it.
    void writeBeforeQuit();

    void syncSystemCursorSize();
    void applyDefaultShortcuts();
    // Turns the settings into live behaviour; runs after every save.
    void applySettings();

    // The three steps that copy layout and clock settings into the overlay's model.
    void applyContentAlignment(PrimaryAdditionsLocation placement, PrimaryAdditionsHAlignment horizontal);
    void applyLayoutSettings(PrimaryAdditionsLocation placement, PrimaryAdditionsHAlignment horizontal,
                             PrimaryAdditionsVAlignment vertical);
    void applyClockSettings();
    // Copies the timer look into the overlay's model, then has the installed wiring connect the timer
    // sources with whether the Clock store is read and whether finishing timers sound.
    void applyTimerSettings();

    void setOverlayModel(OverlayModel* model) { overlayModel = model; }
    // The overlay's model, for a change that must show at once; null while the overlay installed none.
    OverlayModel* overlay() const { return overlayModel; }
    // Applies a change to the overlay's model at once; does nothing while the overlay installed none.
    void updateOverlay(const std::function<void(OverlayState&)>& change) const;
    // The desktop's pointer size that loading follows; panes watch it for changes.
    SystemPointerSize& systemPointerSize() const { return *pointerSize; }
    // Puts another reader in its place (tests) and returns the one it replaces.
    std::unique_ptr<SystemPointerSize> replaceSystemPointerSize(std::unique_ptr<SystemPointerSize> reader);
    // Registers the stored global shortcuts; installed by the application, which owns the shortcut code.
    void setShortcutApplier(std::function<void(const Settings&)> applier) {
        shortcutApplier = std::move(applier);
    }

    // The timer part of applying: whether the timer feature is on, and how the timer sources are connected.
    struct TimerHooks {
        std::function<bool()> featureOn;
        std::function<void(bool detection, bool sound)> wire;
    };
    void setTimerHooks(TimerHooks hooks) { timerHooks = std::move(hooks); }

private:
    bool readFile();
    // Writes unless the file already holds exactly these settings.
    void writeIfChanged();
    void syncSystemCursorSize(const PointerSizeReading& reading);
    void setUnsaved(WriteError reason);
    // Writes what a writer changed since before; a failed write leaves the changed keys pending.
    WriteError store(const Settings& before);
    void publishSizes();
    bool takeLastLoad(const PointerSizeReading& reading);

    // What a load left: the file's bytes, the pointer size it followed, and the settings it made.
    struct Load {
        QByteArray bytes;
        PointerSizeReading reading;
        Settings settings;
    };
    std::optional<Load> lastLoad;
    PointerSizeReading lastReading{PointerSizeReading::Kind::missing};

    std::unique_ptr<SystemPointerSize> pointerSize;
    // What the file holds as this program last read or wrote it; empty when unknown.
    QByteArray fileBytes;
    OverlayModel* overlayModel = nullptr;
    std::function<void(const Settings&)> shortcutApplier;
    TimerHooks timerHooks;
    WriteError unsaved;
    // The keys changed since the last write that succeeded, while unsaved says why they are not stored.
    QSet<QString> unsavedKeys;
    // The last write error printed; none after a write that succeeded.
    WriteError printedError;
    // The file that the unsaved change belongs in: a load from another settings folder forgets it.
    std::optional<QString> unsavedFile;
};
