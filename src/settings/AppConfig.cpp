/*
 * Keeps one Settings record in step with a property list file and hands its values to the overlay,
 * the shortcuts and the timer. loadSettings rereads the file, follows the system pointer size and
 * fills in missing shortcuts; saveSettings does that first, then changes, writes and applies. A
 * change the file could not take stays in memory, with its reason in unsaved and its keys in
 * unsavedKeys, and wins over the file until a write succeeds. fileBytes holds what the file is
 * known to contain, and is empty when that is not known.
 */
#include "settings/AppConfig.h"

#include "platform/common/Log.h"
#include "platform/common/NotificationCenter.h"
#include "platform/common/SettingsFolder.h"
#include "platform/x11/SystemPointerSize.h"
#include "settings/ClockFormatting.h"
#include "settings/Decoding.h"
#include "settings/NotificationNames.h"
#include "settings/OverlayAlignment.h"
#include "settings/OverlayModel.h"
#include "settings/OverlaySizes.h"
#include "settings/SettingsCoder.h"
#include "settings/SettingsFile.h"
#include "settings/StoredNumbers.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr quint64 commandShift = 0x120000;
const CGSKeyboardShortcutDefinition defaultAppListShortcut{0, 126, commandShift,
                                                           ShortcutAcquisitionPolicy::none};
const CGSKeyboardShortcutDefinition defaultCenterCursorShortcut{2, 41, commandShift,
                                                                ShortcutAcquisitionPolicy::none};
const CGSKeyboardShortcutDefinition defaultClearIconsShortcut{3, 125, commandShift,
                                                              ShortcutAcquisitionPolicy::none};

// Only ever raises the flag, so one flag can gather the outcome of several calls.
void fillIn(Settings::Shortcut& field, const CGSKeyboardShortcutDefinition& fallback, bool& filled) {
    if (field) return;
    field = fallback;
    filled = true;
}

double rescaledOverride(double value, double ratio) {
    return std::min(1.6, std::max(0.4, value * ratio));
}
// A stored colour, or the given one when none is stored.
QColor colourOr(const std::optional<CodableColor>& stored, QColor fallback) {
    return stored ? stored->color() : fallback;
}
} // namespace

AppConfig::AppConfig(std::unique_ptr<SystemPointerSize> pointerSize)
    : pointerSize(std::move(pointerSize)) {}

AppConfig::~AppConfig() = default;

AppConfig& AppConfig::shared() {
    static AppConfig config(SystemPointerSize::create());
    return config;
}

// Without an overlay the change is dropped, not kept for later.
void AppConfig::updateOverlay(const std::function<void(OverlayState&)>& change) const {
    if (overlayModel) overlayModel->update(change);
}

std::unique_ptr<SystemPointerSize>
AppConfig::replaceSystemPointerSize(std::unique_ptr<SystemPointerSize> reader) {
    // The remembered load can stay: the next load compares the new reader's result with the one
    // stored there.
    std::swap(pointerSize, reader);
    return reader;
}

std::optional<QString> AppConfig::settingsFileURL() {
    return SettingsFolder::fileURL(QStringLiteral("Quillmere.plist"));
}

Settings AppConfig::loadSettings() {
    // Read once and passed along, so the remembered load is tied to the very reading its settings
    // followed.
    const PointerSizeReading reading = pointerSize->read();
    // The shortcut is closed while changes are unsaved, because those must be merged with the file
    // and their write tried again.
    if (!unsaved && takeLastLoad(reading)) return settings;
    const bool fromFile = reloadFromFile();
    // Settings kept over the file are written below, as the file does not hold them.
    if (!fromFile && !unsaved) writeSettings();
    // Runs after the reload, since it compares the pointer size with the last applied one in the
    // settings just read.
    syncSystemCursorSize(reading);
    applyDefaultShortcuts();
    lastReading = reading;
    // Settings the file did not give (a first run keeps them unnormalised) are not what a load of it gives.
    lastLoad.reset();
    // fileBytes is empty when the latest write failed; then nothing is remembered and the next
    // load goes the full way.
    if (fromFile && !fileBytes.isEmpty()) lastLoad = Load{fileBytes, reading, settings};
    return settings;
}

// Decoding, normalising and following the same pointer size would make the same settings and write
// nothing, so they are taken as they are.
bool AppConfig::takeLastLoad(const PointerSizeReading& reading) {
    const auto path = settingsFileURL();
    if (!lastLoad || !path || reading != lastLoad->reading) return false;
    // The file is still read each time, as comparing its bytes is what notices a hand edit.
    const SettingsFile::ReadResult file = SettingsFile::read(*path);
    if (file.status != SettingsFile::ReadStatus::ok || file.bytes != lastLoad->bytes) return false;
    // Replaces the whole record, so anything altered in memory without going through a save is
    // undone here.
    settings = lastLoad->settings;
    fileBytes = file.bytes;
    publishSizes();
    return true;
}

// True only when the settings came from the file alone. False tells the caller that memory may
// hold something the file lacks, even if the file itself was read without trouble.
bool AppConfig::reloadFromFile() {
    // Unsaved changes belong to the file they failed to reach; when the path has changed since,
    // they no longer override what is read.
    if (unsaved && unsavedFile != settingsFileURL()) setUnsaved(std::nullopt);
    if (!unsaved) return readFile();
    // What a writer set and the file could not take is newer than the file: it stays in force over the file's
    // values of those keys, and a hand edit of the others is taken over. A file that does not read is still
    // moved aside before the write that stores it, and then every setting in memory stays.
    const Settings kept = settings;
    if (!readFile()) {
        // settings may already have been assigned when a later step of the read failed, so the
        // copy is put back.
        settings = kept;
        return false;
    }
    settings = SettingsCoder::withKeys(settings, kept, unsavedKeys);
    // Each record was in order by itself, but the mix of two need not be, so placement is
    // normalised again.
    settings.normalizePlacement();
    return false;
}

// A missing file gives false and leaves the settings alone. One that is unreadable, too large or
// malformed is moved aside as well.
bool AppConfig::readFile() {
    fileBytes.clear();
    const auto path = settingsFileURL();
    if (!path) return false;
    const SettingsFile::ReadResult file = SettingsFile::read(*path);
    if (file.status == SettingsFile::ReadStatus::missing) return false;
    try {
        // Thrown so that this case and the size check share the handling of a decoding failure
        // below.
        if (file.status == SettingsFile::ReadStatus::unreadable) throw PlistError(file.error.toStdString());
        if (file.bytes.size() > SettingsFile::maxSize) throw PlistError("The settings file is too large.");
        settings = SettingsCoder::fromXml(file.bytes);
        StoredNumbers::read(settings);
        settings.normalizePlacement();
        // Set only once every step has succeeded, so a failure leaves it empty and the next
        // comparison leads to a write.
        fileBytes = file.bytes;
        return true;
    } catch (const PlistError& error) {
        // Keep what the user had: the next write would replace it.
        SettingsFile::moveAside(*path, QString::fromUtf8(error.what()));
        return false;
    }
}

AppConfig::WriteError AppConfig::saveSettings(const std::function<void(Settings&)>& change) {
    loadSettings();
    // Taken after the load, so that on failure only keys altered by this change and its
    // normalising count as unsaved, not hand edits just read.
    const Settings before = settings;
    change(settings);
    settings.normalizePlacement();
    WriteError error = store(before);
    // Loading what was just written, normalised and at the same pointer size, gives these settings back.
    if (!error) lastLoad = Load{fileBytes, lastReading, settings};
    // Applied even when the write failed: the user's choice holds in this run either way.
    applySettings();
    return error;
}

// The lighter way to save: it neither follows the pointer size nor applies the result to the
// overlay and hooks.
AppConfig::WriteError AppConfig::writeChange(const std::function<void(Settings&)>& change) {
    // Hand edits made since the last read are taken over, not written back over.
    reloadFromFile();
    const Settings before = settings;
    change(settings);
    return store(before);
}

AppConfig::WriteError AppConfig::store(const Settings& before) {
    WriteError error = writeSettings();
    if (!error) return error;
    // Keys add up over several failed writes, each of which may touch different settings. They are
    // stored before setUnsaved posts its notification, so an observer finds them complete.
    unsavedKeys.unite(SettingsCoder::changedKeys(before, settings));
    setUnsaved(error);
    return error;
}

// None means all is stored, and it clears the keys. The notification goes out only when the reason
// differs from the present one, so repeated failures of the same kind stay quiet.
void AppConfig::setUnsaved(WriteError reason) {
    if (!reason) unsavedKeys.clear();
    if (reason == unsaved) return;
    unsaved = std::move(reason);
    unsavedFile = settingsFileURL();
    NotificationCenter::defaultCenter().post(NotificationNames::unsavedSettingsDidChange);
}

void AppConfig::writeBeforeQuit() {
    // Settings that came straight from the file need no write; unsaved changes, or a file that was
    // missing or moved aside, get one last try.
    if (!reloadFromFile()) writeSettings();
}

// Writes the whole record and returns the reason for a failure, or none. It can end an unsaved
// state or update its reason, but only store begins one, as it knows which keys changed.
AppConfig::WriteError AppConfig::writeSettings() {
    const auto path = settingsFileURL();
    // Without a folder the settings live in memory; nothing is written elsewhere.
    const QByteArray bytes = path ? SettingsCoder::toXml(settings) : QByteArray();
    WriteError error = path ? SettingsFile::write(*path, bytes)
                            : QStringLiteral("There is no settings folder: set HOME or XDG_CONFIG_HOME.");
    // Loads and quitting write too: a reason is said once, until it changes or a write succeeds.
    if (error && error != printedError) printLine(*error);
    printedError = error;
    // Emptied on failure, so the next writeIfChanged does not take the file for up to date.
    fileBytes = error ? QByteArray() : bytes;
    // A write that succeeds stores every change made before it; one that fails keeps the latest reason.
    if (!error || unsaved) setUnsaved(error);
    return error;
}

void AppConfig::writeIfChanged() {
    // Compares the written form, so a file with the same values in another layout is rewritten as
    // well.
    if (!fileBytes.isEmpty() && SettingsCoder::toXml(settings) == fileBytes) return;
    writeSettings();
}

void AppConfig::syncSystemCursorSize() {
    syncSystemCursorSize(pointerSize->read());
}

// Takes over the pointer size and scales the user's own icon and clock sizes by as much as the
// base icon grew or shrank since the last applied size. Then it writes if anything changed and
// updates the overlay.
void AppConfig::syncSystemCursorSize(const PointerSizeReading& reading) {
    double size = 1;
    switch (reading.kind) {
    case PointerSizeReading::Kind::size:
        settings.cursorSizeFactor = reading.factor;
        size = reading.factor;
        break;
    case PointerSizeReading::Kind::missing:
        // No system value means the plain size of 1, so a factor stored earlier must go.
        settings.cursorSizeFactor.reset();
        break;
    case PointerSizeReading::Kind::unreadable:
        // A failed read says nothing about the size, so the last known factor stays and the
        // overrides are not rescaled for nothing.
        size = usableSize(settings.cursorSizeFactor).value_or(1);
        break;
    }
    const auto lastApplied = usableSize(settings.lastAppliedCursorSizeFactor);
    // Without an earlier size there is nothing to scale from. Differences up to 0.01 count as
    // none, and the last test keeps the division below from a zero divisor.
    if (lastApplied && std::abs(size - *lastApplied) > 0.01 && baseIconFraction(*lastApplied) > 0) {
        // If the fractions were 0.5 before and 0.75 now, the ratio is 1.5 and an override of 0.8
        // becomes 1.2.
        const double ratio = baseIconFraction(size) / baseIconFraction(*lastApplied);
        for (auto* override : {&settings.cursorAppIconSizeOverride, &settings.cursorClockSizeOverride}) {
            // Unusable stored values are left as they are, so the file still round-trips.
            if (const auto value = usableSize(*override)) *override = rescaledOverride(*value, ratio);
        }
    }
    // Remembered after scaling and stored with the settings; otherwise the next load would scale
    // the overrides a second time.
    settings.lastAppliedCursorSizeFactor = size;
    writeIfChanged();
    publishSizes();
}

void AppConfig::publishSizes() {
    if (!overlayModel) return;
    overlayModel->update([this](OverlayState& state) {
        state.iconSize = overlayIconSize(settings);
        state.clockSize = overlayClockSize(settings);
    });
}

// All three are filled before the one write, and a file that has them causes none.
void AppConfig::applyDefaultShortcuts() {
    bool filled = false;
    fillIn(settings.cursorAppListShortcut, defaultAppListShortcut, filled);
    fillIn(settings.clearAppIconsShortcut, defaultClearIconsShortcut, filled);
    fillIn(settings.centerCursorShortcut, defaultCenterCursorShortcut, filled);
    if (filled) writeSettings();
}

void AppConfig::applySettings() {
    if (shortcutApplier) shortcutApplier(settings);
    // Absent vertical alignment reaches the overlay as bottom, not the record's default.
    const auto placement = settings.cursorAppsPlacement.value_or(PrimaryAdditionsLocation::bottom);
    const auto horizontal = settings.cursorAppsHAlignment.value_or(PrimaryAdditionsHAlignment::trailing);
    const auto vertical = settings.cursorAppsVAlignment.value_or(PrimaryAdditionsVAlignment::bottom);
    applyContentAlignment(placement, horizontal);
    applyLayoutSettings(placement, horizontal, vertical);
    applyClockSettings();
    // The timer part runs only when the hook is set and answers yes; without the hook the feature
    // counts as off.
    if (timerHooks.featureOn && timerHooks.featureOn()) applyTimerSettings();
}

void AppConfig::applyTimerSettings() {
    const bool detection = settings.timerDetectionEnabled.value_or(true);
    if (overlayModel) {
        overlayModel->update([&](OverlayState& state) {
            state.timerEnabled = detection;
            // Two fallbacks: the inner one serves a missing value, the outer one a stored name
            // that matches no known type.
            state.timerVisualization = fromRawValue<TimerVisualizationType>(
                                           settings.timerVisualizationType.value_or(QStringLiteral("text")))
                                           .value_or(TimerVisualizationType::text);
            state.timerColorRunning = colourOr(settings.timerColorRunning, QColor(52, 211, 153));
            state.timerColorWarning = colourOr(settings.timerColorWarning, QColor(251, 191, 36));
            state.timerColorCritical = colourOr(settings.timerColorCritical, QColor(239, 68, 68));
            state.timerColorComplete = colourOr(settings.timerColorComplete, QColor(239, 68, 68));
            state.timerTextColorRunning = colourOr(settings.timerTextColorRunning, Qt::white);
            state.timerTextColorWarning = colourOr(settings.timerTextColorWarning, Qt::black);
            state.timerTextColorCritical = colourOr(settings.timerTextColorCritical, Qt::white);
            state.timerTextColorComplete = colourOr(settings.timerTextColorComplete, Qt::white);
            state.timerCountUp = settings.timerCountUp.value_or(false);
            state.timerFontOption = ClockFontOption::fromRaw(settings.timerFontOptionRaw);
            state.timerTextSize = usableSize(settings.timerTextSize).value_or(20);
            state.timerArcThickness = usableSize(settings.timerArcThickness).value_or(12);
            state.timerLinearWidth = usableSize(settings.timerLinearWidth).value_or(200);
            state.timerLinearHeight = usableSize(settings.timerLinearHeight).value_or(8);
        });
    }
    // Outside the overlay check on purpose of order: detection and sound are wired even when no
    // overlay exists.
    if (timerHooks.wire) timerHooks.wire(detection, settings.timerCompletionSoundEnabled.value_or(false));
}

void AppConfig::applyContentAlignment(PrimaryAdditionsLocation placement,
                                      PrimaryAdditionsHAlignment horizontal) {
    if (!overlayModel) return;
    // Worked out before the update, so the change itself only copies a finished value.
    const HorizontalAlignment alignment = OverlayAlignment::columnAlignment(
        settings.cursorAppsPlacementOffsetX, settings.cursorAppsPlacementOffsetY, placement, horizontal);
    overlayModel->update([alignment](OverlayState& state) {
        state.topLevelStackIsHorizontal = false;
        state.topLevelVStackAlignment = alignment;
    });
}

void AppConfig::applyLayoutSettings(PrimaryAdditionsLocation placement, PrimaryAdditionsHAlignment horizontal,
                                    PrimaryAdditionsVAlignment vertical) {
    if (!overlayModel) return;
    const bool reversed = OverlayAlignment::iconsAreReversed(
        settings.cursorAppsOrientation, settings.cursorAppsStackOrder, placement, horizontal, vertical);
    overlayModel->update([this, reversed](OverlayState& state) {
        // A missing spacing or orientation leaves the overlay's present value in place instead of
        // setting a default; the reversal is set each time.
        if (settings.cursorAppsIconSpacing) state.iconSpacing = *settings.cursorAppsIconSpacing;
        if (settings.cursorAppsLineSpacing) state.lineSpacing = *settings.cursorAppsLineSpacing;
        if (settings.cursorAppsOrientation)
            state.iconsAreHorizontal = *settings.cursorAppsOrientation == Orientation::horizontal;
        state.iconsAreReversed = reversed;
    });
}

void AppConfig::applyClockSettings() {
    if (!overlayModel) return;
    // Stays off unless the clock is switched on. When it is on, a missing or unknown format shows
    // the short time, so the clock does not vanish over a bad value.
    ClockFormat format = ClockFormat::off;
    if (settings.cursorAdditionShowClock.value_or(false))
        format = fromRawValue<ClockFormat>(settings.clockFormatEnum.value_or(QString()))
                     .value_or(ClockFormat::timeShort);
    overlayModel->update([&](OverlayState& state) {
        state.clockFormat = format;
        // Set together with the format, so the text matches it at once.
        state.clockString = formattedNow(format);
        state.clockColor = colourOr(settings.clockColor, Qt::black);
        state.clockGlowColor = colourOr(settings.clockGlowColor, Qt::white);
        state.useLegacyGlowBorder = settings.cursorUseLegacyGlowBorder.value_or(false);
        state.outlineThickness = settings.cursorOutlineThickness.value_or(OutlineThickness::medium);
        state.applyOutlineToIcons = settings.cursorApplyOutlineToIcons.value_or(false);
        state.outlineStyle = settings.cursorOutlineStylePreset.value_or(OutlineStyle::solid);
        state.clockBackgroundStyle = settings.cursorClockBackgroundStyle.value_or(ClockBackgroundStyle::none);
        state.clockBackgroundColor = colourOr(settings.cursorClockBackgroundColor, Qt::black);
        state.clockFontOption = ClockFontOption::fromRaw(settings.clockFontOptionRaw);
        state.clockFirstInStack = true;
    });
}
