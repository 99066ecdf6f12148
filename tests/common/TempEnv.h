#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <utility>

// Points HOME and the XDG folders at a fresh temporary tree for one test and restores them afterwards.
class TempEnv {
public:
    TempEnv();
    ~TempEnv();
    TempEnv(const TempEnv&) = delete;
    TempEnv& operator=(const TempEnv&) = delete;

    QString root() const { return dir.path(); }
    QString configHome() const { return dir.path() + "/config"; }
    QString dataHome() const { return dir.path() + "/data"; }
    QString dataDirs() const { return dir.path() + "/sysdata"; }
    // Sets a variable for the rest of the test; restored by the destructor.
    void set(const char* name, const QByteArray& value);
    void unset(const char* name);

private:
    void remember(const char* name);
    QTemporaryDir dir;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> saved;
};
