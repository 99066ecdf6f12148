/*
 * Writes the SQLite database at the path TimerStore gives, in sound, damaged and
 * write-ahead-logged forms. write builds the table from scratch; damageLastPage, switchToWal and
 * execute then change the file it left, while writeBytes replaces the content with arbitrary
 * bytes. Failures are reported through GoogleTest, whose ASSERT macros leave only the function
 * they stand in, so the caller carries on.
 */
#include "common/TimerStoreFixture.h"

#include "timers/TimerStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// SQLITE_TRANSIENT makes SQLite copy the text at once, which it must, as the UTF-8 temporary is
// gone after the call.
void bindOptionalText(sqlite3_stmt* statement, int index, const std::optional<QString>& text) {
    if (text)
        sqlite3_bind_text(statement, index, text->toUtf8().constData(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(statement, index);
}

void insert(sqlite3* db, const TimerRow& row) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO ZMTCDTIMER VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    // Parameters count from 1 and follow the column order of the CREATE TABLE in write, so the two
    // must change together.
    sqlite3_bind_int64(statement, 1, row.primaryKey);
    sqlite3_bind_int(statement, 2, row.state);
    // A parameter that is never bound is NULL, so a missing duration is stored as NULL and not as
    // 0.
    if (row.duration) sqlite3_bind_double(statement, 3, *row.duration);
    if (row.fireTime)
        sqlite3_bind_blob(statement, 4, row.fireTime->constData(), int(row.fireTime->size()),
                          SQLITE_TRANSIENT);
    if (row.fired) sqlite3_bind_double(statement, 5, 700000000);
    if (row.dismissed) sqlite3_bind_double(statement, 6, 700000100);
    bindOptionalText(statement, 7, row.title);
    bindOptionalText(statement, 8, row.url);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    // sqlite3_close refuses to close a connection that still has an unfinalized statement.
    sqlite3_finalize(statement);
}

} // namespace

QString TimerStoreFixture::path() {
    return TimerStore::storePath();
}

void TimerStoreFixture::write(const QList<TimerRow>& rows) {
    // A table left from an earlier write would make CREATE TABLE fail.
    QFile::remove(path());
    QDir().mkpath(QFileInfo(path()).path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
    // The BEGIN at the end opens one transaction for all rows, closed by the COMMIT below;
    // otherwise each insert would be committed by itself.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE ZMTCDTIMER (Z_PK INTEGER PRIMARY KEY, ZSTATE INTEGER, ZDURATION FLOAT, "
                     "ZFIRETIME BLOB, ZFIREDDATE TIMESTAMP, ZDISMISSEDDATE TIMESTAMP, ZTITLE VARCHAR, "
                     "ZTIMERURL VARCHAR); BEGIN",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    for (const TimerRow& row : rows)
        insert(db, row);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void TimerStoreFixture::writeBytes(const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path()).path());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TimerStoreFixture::damageLastPage() {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The page size is a big-endian 16-bit number at offset 16 of the header; 1 stands for 65536.
    const QByteArray header = file.read(18);
    ASSERT_EQ(header.size(), 18);
    // The casts keep bytes of 0x80 and above from turning negative. Bytes 0x10 and 0x00 give 16 *
    // 256 = 4096.
    const int stored = (uchar(header[16]) << 8) | uchar(header[17]);
    const qsizetype pageSize = stored == 1 ? 65536 : stored;
    // With at least four pages, the one overwritten is not the first, which holds the file header
    // and the start of the schema.
    ASSERT_GE(file.size(), 4 * pageSize) << "the rows must span several pages";
    file.seek(file.size() - pageSize);
    file.write(QByteArray(pageSize, '\xA5'));
}

// Keep the returned connection open for as long as the logged row is to stay in the log: closing
// the last connection moves the log into the main file and deletes it.
std::shared_ptr<sqlite3> TimerStoreFixture::switchToWal(const std::optional<TimerRow>& logged) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
    // The journal mode is stored in the file and outlasts this connection. Turning off automatic
    // checkpoints holds only for this connection and keeps its rows from moving to the main file.
    EXPECT_EQ(
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Without a row to log, the file is only switched to WAL mode and no connection is left open.
    if (!logged) {
        sqlite3_close(db);
        return nullptr;
    }
    insert(db, *logged);
    return std::shared_ptr<sqlite3>(db, sqlite3_close);
}

void TimerStoreFixture::execute(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
    // The error text belongs to the connection, so it has to be read before the close.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}
