#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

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
};
