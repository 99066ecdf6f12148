#pragma once

#include "common/TempEnv.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeOverlayModel.h"
#include "fakes/FakePointerSize.h"
#include "onboarding/OnboardingViewModel.h"
#include "platform/common/NotificationCenter.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "ui/TimeScale.h"

#include <QCoreApplication>
#include <QPointF>
#include <gtest/gtest.h>
#include <memory>

// Setup's settings steps on a temporary profile, at a pinned pointer size and arrow (24 pixels, no theme
// has it), with the overlay's model standing by and the layout notifications counted.
class SettingsSteps : public ::testing::Test {
protected:
    SettingsSteps() {
        TimeScale::setFactor(0);
        desktop.env.set("XCURSOR_THEME", "quillmere-test-no-such-theme");
        desktop.env.set("XCURSOR_SIZE", "24");
        replaced = AppConfig::shared().replaceSystemPointerSize(std::make_unique<FakePointerSize>(&reading));
        AppConfig::shared().setOverlayModel(&overlay);
    }
    ~SettingsSteps() override {
        AppConfig::shared().setOverlayModel(nullptr);
        AppConfig::shared().replaceSystemPointerSize(std::move(replaced));
        AppConfig::shared().settings = Settings();
        TimeScale::setFactor(1);
    }
    OnboardingViewModel& model() {
        if (!viewModel) viewModel = std::make_unique<OnboardingViewModel>(desktop.environment());
        return *viewModel;
    }
    // The step as the container shows it, with what arriving stores written.
    template <class View> std::unique_ptr<View> show() {
        auto view = std::make_unique<View>(model());
        view->resize(620, 587);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    FakeDesktop desktop;
    PointerSizeReading reading{PointerSizeReading::Kind::size, 1.0};
    std::unique_ptr<SystemPointerSize> replaced;
    FakeOverlayModel overlay;
    std::unique_ptr<OnboardingViewModel> viewModel;
    int layoutPosts = 0;
    NotificationCenter::Token layoutCount = NotificationCenter::defaultCenter().observe(
        NotificationNames::prefsLayoutSettingsDidChange, [this] { ++layoutPosts; });
};

inline constexpr double derivedDistance =
    4 + 0.25 * 24; // the derived offsets' distance for the 24-pixel arrow
// Where the items stand for the default direction, 150 degrees.
inline const QPointF defaultOffset(0.5 * derivedDistance, 0.8660254 * derivedDistance);

inline bool near(QPointF a, QPointF b) {
    return (a - b).manhattanLength() < 1e-6;
}
