#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>

// A private copy of another program's SQLite database: its main file with the write-ahead log or rollback
// journal beside it, in a folder of our own. SQLite opens the copy only, so nothing is ever locked,
// written or made beside the original (a WAL store's -shm and -wal included), and what the other program
// committed to its log is read too. The original's files are opened only once they are known to be
// regular files, and without waiting, so that a FIFO or device put there cannot hold the reader.
class StoreCopy {
public:
    enum class Status {
        // The copy is the store as it is now.
        current,
        // The store changed since it was copied, or was never copied.
        stale,
        // The copy was made afresh: a connection to the previous one must be opened again.
        renewed,
        // The store changed while it was copied; the previous copy is gone.
        changing,
        // Not copied: problem says why, in a sentence without its full stop.
        failed,
        // Given up part-way on request.
        cancelled,
    };
    struct FileVersion {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modified = 0;
        long long changed = 0;
        bool operator==(const FileVersion&) const = default;
    };
    // The main file, log and journal as found at one moment (none where a file is missing or not regular).
    using StoreVersion = std::array<std::optional<FileVersion>, 3>;
    // A clock that only goes forward, to space the copies.
    using SteadyClock = std::function<std::chrono::nanoseconds()>;

    explicit StoreCopy(SteadyClock clock = steadyNow);
    ~StoreCopy();
    StoreCopy(const StoreCopy&) = delete;
    StoreCopy& operator=(const StoreCopy&) = delete;

    static std::chrono::nanoseconds steadyNow();
    // Where copies are made: $TMPDIR when it names a folder we may write in by a UTF-8 name, else /tmp.
    static QString temporaryFolder();
    // Removes the copies there that no running Quillmere holds: a run that was killed leaves its copy.
    static void removeLeftovers();

    // Looks at the store without opening it: current, stale or failed.
    Status check(const QString& storePath, QString& problem) const;
    // False until the pause after the last large copy is over: a store that keeps changing costs a bounded
    // share of the time, however large it is.
    bool due() const;
    // Copies the store afresh, over the previous copy (close any connection to that first): renewed,
    // changing, failed or cancelled.
    Status renew(const QString& storePath, const std::atomic<bool>& cancelled, QString& problem);
    // The copy's main file, for SQLite; valid after renew said renewed.
    QString databasePath() const;
    // The main file's identity at the last copy: another file at the path is another store.
    std::optional<FileVersion> copiedFile() const { return copied ? (*copied)[0] : std::nullopt; }
    // Removes the copy and its folder.
    void discard();

private:
    Status copyOnce(const QString& storePath, const StoreVersion& version, const std::atomic<bool>& cancelled,
                    std::size_t& copiedBytes, QString& problem);
    bool ensureFolder(QString& problem);
    void removeFiles() const;

    SteadyClock clock;
    // Made and locked by this run; the lock tells a later run's clean-up that the copy is in use.
    QString folder;
    int folderFd = -1;
    std::optional<StoreVersion> copied;
    std::optional<std::chrono::nanoseconds> nextCopy;
};
