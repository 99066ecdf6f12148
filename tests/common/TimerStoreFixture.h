#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

struct sqlite3;

// One row of the Clock application's timer table as a test writes it; absent values are NULL.
struct TimerRow {
    std::int64_t primaryKey = 0;
    int state = 3;
    std::optional<double> duration = 300;
    std::optional<QByteArray> fireTime;
    bool fired = false;
    bool dismissed = false;
    std::optional<QString> title;
    std::optional<QString> url;
};

// Writes timer stores at the path the reader opens below the current HOME.
class TimerStoreFixture {
public:
    static QString path();
    // Replaces the store with one holding exactly these rows.
    static void write(const QList<TimerRow>& rows);
    // Replaces the store with arbitrary bytes.
    static void writeBytes(const QByteArray& bytes);
    // Overwrites the store's last page, so that a full read fails after the rows on earlier pages.
    static void damageLastPage();
    // Runs SQL on the store, as the Clock application would change it in place.
    static void execute(const char* sql);
    // Switches the store to write-ahead logging. With a row, commits it to the log only and keeps the
    // writer open, as the Clock application does while it runs, until the returned connection is dropped.
    static std::shared_ptr<sqlite3> switchToWal(const std::optional<TimerRow>& logged = std::nullopt);
};
