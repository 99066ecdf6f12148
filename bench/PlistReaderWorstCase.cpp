// The settings file's reader on the worst files under its size cap that could be made: entity expansion,
// references to undeclared entities, nesting, one long string, many keys, many values, many small
// containers, character references, attributes given and declared, comments, and a bad character at the
// very end; and binary lists: one of a few kilobytes whose references would copy one string 65,025 times,
// one of the longest array a fire-time archive may hold, and one of many short UTF-16 strings. Each file is
// read in a process of its own (this program again, with --read), so that its peak resident memory is its
// own; the figures printed are the time to read or refuse it and that peak, with the peak of reading a tiny
// file beside them. It fails when a file takes more memory above the tiny file's than the reader's bound:
// memory, not time, so that the check holds on any machine. A driver, not a benchmark:
// bench_plist_reader_worst_case
#include "common/ResidentMemory.h"
#include "platform/common/PlistValue.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr qsizetype cap = PlistValue::maxInputSize;
// The most memory reading a file under the cap may take above the program's own.
constexpr double boundMiB = 150e6 / (1024.0 * 1024.0);
const QByteArray head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
    "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">";
const QByteArray tail = "</plist>\n";

// A document of as many repeats of a unit as fit under the cap between an opening and a closing.
QByteArray filled(const QByteArray& opening, const QByteArray& unit, const QByteArray& closing) {
    const qsizetype room = cap - opening.size() - closing.size();
    return opening + unit.repeated(room / unit.size()) + closing;
}

QByteArray numbered(const QByteArray& opening, const char* format, const QByteArray& closing) {
    QByteArray body;
    for (int i = 0;; ++i) {
        const QByteArray unit = QByteArray(format).replace("%d", QByteArray::number(i));
        if (opening.size() + body.size() + unit.size() + closing.size() > cap) break;
        body += unit;
    }
    return opening + body + closing;
}

// Entries of one-letter keys, from the letter given on, each holding true.
QByteArray keysFrom(char first, int count) {
    QByteArray entries;
    for (int i = 0; i < count; ++i)
        entries += "<key>" + QByteArray(1, char(first + i)) + "</key><true/>";
    return entries;
}

// An array of booleans to the cap, each given the attributes the document type declares for it.
QByteArray declared(int attributes) {
    QByteArray declarations;
    for (int i = 0; i < attributes; ++i)
        declarations += " a" + QByteArray::number(i) + " CDATA \"\"";
    return filled("<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ATTLIST true" + declarations +
                      ">]>\n<plist version=\"1.0\"><array>",
                  "<true/>", "</array>" + tail);
}

std::vector<std::pair<const char*, QByteArray>> worstFiles() {
    const QByteArray entity = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY e \"" +
                              QByteArray(4000, 'x') + "\">]>\n<plist version=\"1.0\"><string>";
    return {
        {"a 4,000-character entity referenced to the cap", filled(entity, "&e;", "</string></plist>")},
        {"references to an undeclared entity", filled(head + "<string>", "&e;", "</string>" + tail)},
        {"arrays nested to the cap", filled(head, "<array>", tail)},
        {"dictionaries nested 64 deep, repeated",
         filled(head + "<array>",
                "<dict><key>k</key>" + QByteArray("<array>").repeated(62) +
                    QByteArray("</array>").repeated(62) + "</dict>",
                "</array>" + tail)},
        {"one string of the whole size", filled(head + "<string>", "x", "</string>" + tail)},
        {"one string of character references", filled(head + "<string>", "&#x1F600;", "</string>" + tail)},
        {"a dictionary of distinct keys",
         numbered(head + "<dict>", "<key>k%d</key><true/>", "</dict>" + tail)},
        {"one key given again and again",
         filled(head + "<dict>", "<key>k</key><string>v</string>", "</dict>" + tail)},
        {"an array of empty dictionaries", filled(head + "<array>", "<dict/>", "</array>" + tail)},
        {"chains of 60 one-key dictionaries, repeated",
         filled(head + "<array>",
                QByteArray("<dict><key>k</key>").repeated(60) + "<true/>" +
                    QByteArray("</dict>").repeated(60),
                "</array>" + tail)},
        {"an array of one-entry dictionaries",
         filled(head + "<array>", "<dict><key>k</key><true/></dict>", "</array>" + tail)},
        {"an array of empty arrays", filled(head + "<array>", "<array/>", "</array>" + tail)},
        {"dictionaries of 11 one-letter keys (no index)",
         filled(head + "<array>", "<dict>" + keysFrom('a', 11) + "</dict>", "</array>" + tail)},
        {"dictionaries of 13 one-letter keys (indexed)",
         filled(head + "<array>", "<dict>" + keysFrom('a', 13) + "</dict>", "</array>" + tail)},
        {"an array of booleans", filled(head + "<array>", "<true/>", "</array>" + tail)},
        {"integers read only where used",
         numbered(head + "<dict>", "<key>%d</key><integer>0x1</integer>", "</dict>" + tail)},
        {"attributes on the root", numbered("<plist", " a%d=\"\"", "><true/></plist>")},
        {"16 attributes declared for each boolean", declared(16)},
        {"130,000 attributes declared for each boolean", declared(130000)},
        {"comments", filled(head + "<array>", "<!---->", "</array>" + tail)},
        {"a bad character after everything",
         filled(head + "<array>", "<string>x</string>", "</array>" + tail).replace(cap - 3, 1, "\x01")},
    };
}

void appendBigEndian(QByteArray& data, std::uint64_t value, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        data += char((value >> shift) & 0xFF);
}

// A binary list of the objects given, object 0 the root, with offsets and references of the sizes given.
QByteArray binaryList(const QList<QByteArray>& objects, int offsetSize, int refSize) {
    QByteArray data("bplist00");
    QList<qsizetype> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(data.size());
        data += object;
    }
    const qsizetype table = data.size();
    for (const qsizetype offset : offsets)
        appendBigEndian(data, std::uint64_t(offset), offsetSize);
    data += QByteArray(6, '\0') + char(offsetSize) + char(refSize);
    appendBigEndian(data, std::uint64_t(objects.size()), 8);
    appendBigEndian(data, 0, 8);
    appendBigEndian(data, std::uint64_t(table), 8);
    return data;
}

// A binary list of 4.5 kB: a root array of 255 references to one array of 255 references to one string of
// 4,000 bytes.
QByteArray binaryFanOut() {
    const auto copies = [](int ref) { return QByteArray("\xAF\x10\xFF", 3) + QByteArray(255, char(ref)); };
    return binaryList({copies(1), copies(2), QByteArray("\x5F\x11\x0F\xA0", 4) + QByteArray(4000, 'x')}, 2,
                      1);
}

// An array of count references: to the objects after it, one each, or all to the first.
QByteArray arrayOf(int count, bool distinct, int refSize) {
    QByteArray array("\xAF\x12", 2);
    appendBigEndian(array, std::uint64_t(count), 4);
    for (int i = 0; i < count; ++i)
        appendBigEndian(array, std::uint64_t(distinct ? 1 + i : 1), refSize);
    return array;
}

// The longest array a fire-time archive under its 64 KiB cap holds: 65,470 references to one boolean.
QByteArray longArray() {
    return binaryList({arrayOf(65470, false, 1), QByteArray("\x09")}, 4, 1);
}

// 65,000 UTF-16 strings of 21 characters that take three bytes each in UTF-8: 3.3 MiB.
QByteArray utf16Strings() {
    constexpr int count = 65000;
    QList<QByteArray> objects{arrayOf(count, true, 4)};
    for (int i = 0; i < count; ++i) {
        QByteArray text("\x6F\x10\x15", 3);
        for (int unit = 0; unit < 21; ++unit)
            appendBigEndian(text, std::uint64_t(0x4E00 + i % 20000), 2);
        objects.append(text);
    }
    return binaryList(objects, 4, 4);
}

// Reads one file; prints the milliseconds it took (wall clock and processor), the peak memory and what
// became of it.
int readOne(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) return 2;
    const QByteArray bytes = file.readAll();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t processor = std::clock();
    std::string outcome = "read";
    try {
        PlistValue::fromData(bytes);
    } catch (const PlistError& error) {
        outcome = std::string("refused: ") + error.what();
    }
    const double milliseconds = timer.nsecsElapsed() / 1e6;
    const double processorMs = double(std::clock() - processor) * 1000.0 / CLOCKS_PER_SEC;
    std::printf("%9.1f %9.1f %10.1f  %s\n", milliseconds, processorMs, peakResidentMiB(),
                outcome.substr(0, 100).c_str());
    return 0;
}

// Runs this program on one file, in a new process (spawned: a fork would carry this one's memory), and
// gives what it printed.
std::string inChild(const char* self, const QString& path) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const QByteArray local = path.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char* const arguments[] = {const_cast<char*>(self), const_cast<char*>("--read"),
                               const_cast<char*>(local.constData()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[512];
    for (ssize_t n; spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(n));
    close(pipeEnds[0]);
    if (spawned != 0) return "not started";
    int status = 0;
    waitpid(child, &status, 0);
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The peak resident memory a reading printed (its third figure); none when it printed none.
std::optional<double> peakOf(const std::string& reading) {
    double milliseconds = 0;
    double processorMs = 0;
    double peak = 0;
    if (std::sscanf(reading.c_str(), "%lf %lf %lf", &milliseconds, &processorMs, &peak) != 3)
        return std::nullopt;
    return peak;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--read") return readOne(argv[2]);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("case.plist"));
    std::printf("%-48s %9s %9s %9s %10s  %s\n", "file", "KiB", "ms", "cpu ms", "peak MiB", "outcome");
    if (!write(path, head + "<true/>" + tail)) return 1;
    const std::string tiny = inChild(argv[0], path);
    std::printf("%-48s %9.1f %s\n", "a tiny file", 0.1, tiny.c_str());
    const std::optional<double> base = peakOf(tiny);
    if (!base) return 1;
    std::vector<std::pair<const char*, QByteArray>> files = worstFiles();
    files.emplace_back("a binary list copying one string 65,025 times", binaryFanOut());
    files.emplace_back("a binary array of 65,470 items in 64 KiB", longArray());
    files.emplace_back("65,000 UTF-16 strings in a binary list", utf16Strings());
    int past = 0;
    for (const auto& [name, bytes] : files) {
        if (!write(path, bytes)) return 1;
        const std::string reading = inChild(argv[0], path);
        std::printf("%-48s %9.1f %s\n", name, bytes.size() / 1024.0, reading.c_str());
        const std::optional<double> peak = peakOf(reading);
        if (!peak || *peak - *base > boundMiB) {
            std::printf("  more than %.0f MiB above the tiny file's peak, or no reading\n", boundMiB);
            ++past;
        }
    }
    return past == 0 ? 0 : 1;
}
