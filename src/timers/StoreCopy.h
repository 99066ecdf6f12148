#pragma once

#include <QString>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <memory>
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
        // The store changed at every try while it was copied; the previous copy is gone.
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

    StoreCopy() = default;
    ~StoreCopy();
    StoreCopy(const StoreCopy&) = delete;
    StoreCopy& operator=(const StoreCopy&) = delete;

    // Looks at the store without opening it: current, stale or failed.
    Status check(const QString& storePath, QString& problem) const;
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
                    QString& problem);
    bool ensureFolder(QString& problem);
    void removeFiles() const;

    std::unique_ptr<QTemporaryDir> folder;
    std::optional<StoreVersion> copied;
};
