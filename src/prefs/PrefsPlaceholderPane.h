#pragma once

#include "prefs/PrefsPane.h"

// What a pane shows before it is built: its title and a line saying it is not here yet.
class PrefsPlaceholderPane : public PrefsPane {
    Q_OBJECT
public:
    explicit PrefsPlaceholderPane(const QString& title, QWidget* parent = nullptr);
};
