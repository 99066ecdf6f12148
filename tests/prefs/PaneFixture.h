#pragma once

#include "PrefsFixture.h"
#include "fakes/FakeOverlayModel.h"
#include "fakes/FakePointerSize.h"
#include "platform/common/NotificationCenter.h"
#include "settings/NotificationNames.h"
#include "settings/SettingsCoder.h"

#include <QAccessible>
#include <limits>

// A pane of the settings window as the window shows it: at a pinned pointer size and arrow (24 pixels, no
// theme has it), with the overlay's model standing by and the postings of the change notifications counted.
class PaneFixture : public PrefsFixture {
protected:
    PaneFixture() {
        env.set("XCURSOR_THEME", "quillmere-test-no-such-theme");
        env.set("XCURSOR_SIZE", "24");
        replaced = AppConfig::shared().replaceSystemPointerSize(std::make_unique<FakePointerSize>(&reading));
        AppConfig::shared().setOverlayModel(&overlay);
    }
    ~PaneFixture() override {
        AppConfig::shared().setOverlayModel(nullptr);
        AppConfig::shared().replaceSystemPointerSize(std::move(replaced));
    }

    // Shown at that size, with what its first load stores written.
    template <class Pane> std::unique_ptr<Pane> show(QSize size) {
        auto pane = std::make_unique<Pane>();
        pane->resize(size);
        pane->show();
        QCoreApplication::processEvents();
        return pane;
    }
    static void store(const std::function<void(Settings&)>& change) {
        AppConfig::shared().saveSettings(change);
    }
    static QByteArray file() { return SettingsCoder::toXml(stored()); }
    // The names of the shown controls that Tab reaches, in turn.
    static QStringList tabOrder(QWidget* pane) {
        QStringList reached;
        for (QWidget* next = pane->nextInFocusChain(); next != pane; next = next->nextInFocusChain())
            if (next->isVisible() && (next->focusPolicy() & Qt::TabFocus))
                reached << QAccessible::queryAccessibleInterface(next)->text(QAccessible::Name);
        return reached;
    }

    PointerSizeReading reading{PointerSizeReading::Kind::size, 1.0};
    std::unique_ptr<SystemPointerSize> replaced;
    FakeOverlayModel overlay;
    int layoutPosts = 0;
    int transparencyPosts = 0;
    NotificationCenter::Token layoutCount = NotificationCenter::defaultCenter().observe(
        NotificationNames::prefsLayoutSettingsDidChange, [this] { ++layoutPosts; });
    NotificationCenter::Token transparencyCount = NotificationCenter::defaultCenter().observe(
        NotificationNames::prefsTransparencySettingsDidChange, [this] { ++transparencyPosts; });
};

// A stored size or offset that is not a number, as a broken or hand-edited file may hold.
inline constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
// The distance of offsets derived from an angle, for the pinned 24-pixel arrow.
inline constexpr double arrowDistance = 0.25 * 24 + 4;
