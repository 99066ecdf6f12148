/*
 * Changes environment variables for the lifetime of an object: set and unset first note the old
 * state in saved, and the destructor plays that list back.
 */
#include "common/TempEnv.h"

#include <QDir>
#include <optional>

TempEnv::TempEnv() {
    QDir(dir.path()).mkpath("config");
    QDir(dir.path()).mkpath("data");
    QDir(dir.path()).mkpath("sysdata");
    set("HOME", dir.path().toUtf8());
    set("XDG_CONFIG_HOME", configHome().toUtf8());
    set("XDG_DATA_HOME", dataHome().toUtf8());
    set("XDG_DATA_DIRS", dataDirs().toUtf8());
}

TempEnv::~TempEnv() {
    // Newest first matters when a name was changed twice. If it was 1 and was set to 2 and then 3,
    // saved holds 1 and 2; going backwards puts back 2, then 1.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
}

void TempEnv::remember(const char* name) {
    // An unset variable is noted as nullopt, apart from one set to an empty value, so that it ends
    // up unset again.
    saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
}

void TempEnv::set(const char* name, const QByteArray& value) {
    remember(name);
    qputenv(name, value);
}

void TempEnv::unset(const char* name) {
    remember(name);
    qunsetenv(name);
}
