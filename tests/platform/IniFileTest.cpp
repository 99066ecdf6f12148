#include "platform/common/IniFile.h"

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QRandomGenerator>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each file a new name: QSettings keeps what it read of a name it has seen.
class QSettingsFiles {
public:
    QString next() { return dir.filePath(QString::number(count++) + ".conf"); }

    QVariantMap read(const QByteArray& bytes) {
        const QString path = next();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        file.close();
        const QSettings settings(path, QSettings::IniFormat);
        QVariantMap values;
        for (const QString& key : settings.allKeys())
            if (!key.isEmpty()) values.insert(key, settings.value(key));
        return values;
    }

    QByteArray written(const QVariantMap& values) {
        const QString path = next();
        {
            QSettings settings(path, QSettings::IniFormat);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir;
    int count = 0;
};

// What QSettings can look a key up by: no empty group.
QVariantMap lookable(const QVariantMap& values) {
    QVariantMap kept;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!it.key().isEmpty() && !it.key().startsWith('/') && !it.key().endsWith('/') &&
            !it.key().contains("//"))
            kept.insert(it.key(), it.value());
    return kept;
}

// A file's groups, each with its keys: the order of groups is the one thing newer versions of QSettings
// write otherwise.
QList<QByteArray> groups(const QByteArray& file) {
    QList<QByteArray> blocks = file.split('\n');
    QList<QByteArray> groups{QByteArray()};
    for (const QByteArray& line : blocks) {
        if (line.isEmpty())
            groups.append(QByteArray());
        else
            groups.back() += line + '\n';
    }
    std::sort(groups.begin(), groups.end());
    return groups;
}

// Keys, kinds and values, to compare and show.
std::string shown(const QVariantMap& values) {
    QString text;
    QDebug(&text) << values;
    return text.toStdString();
}

} // namespace

// What QSettings writes, byte for byte in each group, for the same values, for every kind of value it writes
// its own way.
TEST(IniFile, WritesWhatQSettingsWrites) {
    const QString surrogates = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QVariantMap values{
        {"plain", "text"},
        {"spaces", " both ends "},
        {"specials", "a;b,c=d\"e\\f"},
        {"controls", QString("\n\t\r\a\b\f\v") + QChar(0x01) + "9" + QChar(0x7F)},
        {"nul", QString(QChar(0)) + "1ab"},
        {"unicode", QString::fromUtf8("café ") + surrogates + QChar(0xD800) + "x"},
        {"at", "@sign"},
        {"atat", "@@two"},
        {"bytes", QByteArray("\x00\x01\xff\x80 a,b;c\\", 12)},
        {"list", QStringList{"a", "@b", " c ", "d,e", ""}},
        {"empty list", QStringList{}},
        {"one item", QVariantList{1}},
        {"items", QVariantList{1, "two", QByteArray("3")}},
        {"integer", 42},
        {"big", qlonglong(-9223372036854775807LL)},
        {"unsigned", qulonglong(18446744073709551615ULL)},
        {"real", 1.5},
        {"true", true},
        {"when", QDateTime(QDate(2026, 12, 14), QTime(16, 0), Qt::UTC)},
        {"rect", QRect(1, 2, 3, 4)},
        {"size", QSize(5, 6)},
        {"point", QPoint(-7, 8)},
        {"invalid", QVariant()},
        {"General/x", 1},
        {"%General/z", 3},
        {QString::fromUtf8("grüppe/kéy %=") + surrogates, "v"},
        {"a/b/c", "deep"},
        {"a b/c", "spaced group"},
        {"zeta", "after the groups"},
    };
    QSettingsFiles files;
    const QByteArray expected = files.written(values);
    const QByteArray encoded = IniFile::encode(values);
    EXPECT_EQ(groups(encoded), groups(expected)) << encoded.toStdString() << "\n---\n"
                                                 << expected.toStdString();
    EXPECT_EQ(shown(IniFile::parse(encoded).values), shown(files.read(encoded)));
    EXPECT_EQ(IniFile::encode({}), QByteArray()) << "no file content for no values";
    // QSettings writes "[%General]" here, which reads back as another group.
    EXPECT_EQ(IniFile::encode({{"general/y", 2}}), "[%general]\ny=2\n");
    // QSettings writes a U+FEFF that begins a value as it is, and reads it back as a byte-order mark, which
    // it drops: escaped, it reads back.
    const QString mark(QChar(0xFEFF));
    const QVariantMap marked{{"mark", mark + "v"},
                             {"marks", mark + mark},
                             {"items", QStringList{mark + "a", mark + "b"}},
                             {"escaped", "\t" + mark},
                             {"within", "a" + mark}};
    EXPECT_EQ(shown(files.read(IniFile::encode(marked))), shown(marked))
        << IniFile::encode(marked).toStdString();
    const QString markedAlphabet = QString::fromUtf8("a =;,\"\\\n\t@0f") + mark + mark;
    QRandomGenerator markRandom(55);
    for (int n = 0; n < 300; ++n) {
        QVariantMap map;
        for (int entries = markRandom.bounded(1, 4); entries > 0; --entries) {
            QString text;
            for (int length = markRandom.bounded(0, 8); length > 0; --length)
                text += markedAlphabet[markRandom.bounded(int(markedAlphabet.size()))];
            map.insert(QStringLiteral("g/k%1").arg(entries), text);
        }
        EXPECT_EQ(shown(files.read(IniFile::encode(map))), shown(map)) << IniFile::encode(map).toStdString();
    }

    // Random keys and texts from the characters that mean something in the format, seeded.
    QRandomGenerator random(55);
    const QString alphabet = QString::fromUtf8("a =;,\"\\\n\t%@/0fé") + QChar(0) + QChar(0x1F) + surrogates;
    const auto randomText = [&random, &alphabet] {
        QString text;
        for (int length = random.bounded(0, 12); length > 0; --length)
            text += alphabet[random.bounded(int(alphabet.size()))];
        return text;
    };
    for (int n = 0; n < 300; ++n) {
        QVariantMap map;
        for (int entries = random.bounded(1, 6); entries > 0; --entries) {
            const QString key = QStringLiteral("g%1/k").arg(random.bounded(3)) + randomText().remove('/');
            map.insert(key, random.bounded(4) == 0 ? QVariant(QStringList{randomText(), randomText()})
                                                   : QVariant(randomText()));
        }
        EXPECT_EQ(groups(IniFile::encode(map)), groups(files.written(map))) << shown(map);
    }
}

// Hand-made files and random ones, bytes from the characters that mean something in the format and tokens
// of it, seeded, UTF-8 and not: read as QSettings reads them, and written again (as a value set elsewhere
// writes them) so that QSettings reads every key it read before, with the same value.
TEST(IniFile, ReadsWhatQSettingsReadsAndARewriteLosesNoKey) {
    QList<QByteArray> files{
        "\xEF\xBB\xBF[General]\nkey=value\n",
        "  key = spaced value  \n;comment=no\nother=1 ; after\n",
        "[group]\nk=\"quoted ; , = \\\" text\"  \n[group]\nl=again\n",
        "list=a, b ,\"c \" , @@d\nvariants=@ByteArray(x), @Invalid()\n",
        "k=line\\\ncontinued\\\r\nand\\\n\rmore\n",
        "hex=\\x41\\x1F600\\101\\08z\\q\\\n",
        "[%General]\na=1\n[general]\nb=2\n[]\nc=3\n[a\\b]\nd=4\n[x%2Fy%U00e9]\ne=5\n",
        "k\\sub=1\n%41%U00E9%zz%=2\nunterminated=\"open\nstill open\"\n",
        "rect=@Rect(1 2 3 4)\nsize=@Size(1)2)\npoint=@Point(1  2)\nstr=@String(a)\nat=@@x\n",
        "[no close\nk=v\n=empty key\nnovalue\n\r\n\t[x] trailing\ny=\"a\"b\"c\n",
        "dt=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x84\\xe3\\0\\xa8\\x88\\x88\\x1)\n",
        "bad=caf\xe9\xff\n[caf\xe9]\nk=v\xc3\n",
        // A value that ends the file with a backslash or an open quote, bytes that are not UTF-8 before it.
        "[General]\nz=1\nk=\xff\\",
        "[General]\nz=1\nk=\xff\"open",
        "[General]\nz=1\nk=\xff\\\r",
        "[caf\xe9]\nk=1\n[z]\nj=2\n[caf\xe9]\"",
        // A header that is not UTF-8 and names no group, before keys of [General].
        "[General]\nz=1\n[]\xff\nq=2",
        "z=1\n[]\nz=2\n/y=3\n",
        // One key from two sections spelled differently: the section whose name sorts last gives it.
        "[analytics\\flagOverrides]\ntimer-feature=false\n[analytics]\nflagOverrides\\timer-feature=true\n",
        "[analytics]\nflagOverrides\\timer-feature=true\n[analytics\\flagOverrides]\ntimer-feature=false\n",
        "[a]\nk=1\n[a b]\nk=2\n[a]\nk=3\n[]\na/k=4\n",
        // Groups named "general" in any case.
        "[%general]\nx=1\n[%GENERAL]\ny=2\ngeneral\\z=3\n",
        // Byte-order marks: before a key (whose blanks after it stay), two of them, before a header, at the
        // start of a value or of a later line.
        "\xEF\xBB\xBF analytics\\host=x\n",
        "\xEF\xBB\xBF\xEF\xBB\xBFkey=1\n",
        "\xEF\xBB\xBF \t[g]\nk=1\n",
        "\xEF\xBB\xBF\xEF\xBB\xBF[g]\nk=1\n",
        "\xEF\xBB\xBF\n[g]\nk=1\n",
        "\xEF\xBB\xBF;c\n k=1\n",
        "k=\xEF\xBB\xBF\xEF\xBB\xBFv\nl=\\xfeffv\nm=a,\xEF\xBB\xBF\xEF\xBB\xBF "
        "b\nn=\\t\xEF\xBB\xBFv\n\xEF\xBB\xBF o=1\n",
        "[g]\nk=\"\xEF\xBB\xBF\xEF\xBB\xBF\", \xEF\xBB\xBF\n",
    };
    // Seeded, so that a failure repeats.
    QRandomGenerator random(55);
    const QByteArray alphabet = "ab=;,\"\\ \t\n\r[]%@x0U7\xc3\xa9\xff/";
    for (int n = 0; n < 3000; ++n) {
        QByteArray file;
        for (int length = random.bounded(1, 60); length > 0; --length)
            file += alphabet[random.bounded(int(alphabet.size()))];
        files.append(file);
    }
    const QList<QByteArray> tokens{"\n",
                                   "\n[",
                                   "]",
                                   "[General]\n",
                                   "[%general]\n",
                                   "[]",
                                   "=",
                                   "k",
                                   "K",
                                   "general",
                                   "\\",
                                   "\"",
                                   ";",
                                   ",",
                                   " ",
                                   "\r",
                                   "%",
                                   "%U00e9",
                                   "@",
                                   "@Rect(",
                                   ")",
                                   "\\x",
                                   "d800",
                                   "\xc3\xa9",
                                   "\xEF\xBB\xBF",
                                   "\xf0\x9f\x98\x80",
                                   "\xff",
                                   "\xc3",
                                   "/",
                                   "a"};
    for (int n = 0; n < 3000; ++n) {
        // A third of them begin with a byte-order mark.
        QByteArray file = random.bounded(3) == 0 ? "\xEF\xBB\xBF" : "";
        for (int length = random.bounded(1, 24); length > 0; --length)
            file += tokens[random.bounded(int(tokens.size()))];
        files.append(file);
    }
    QSettingsFiles qsettings;
    for (const QByteArray& file : std::as_const(files)) {
        const QVariantMap expected = lookable(qsettings.read(file));
        const IniFile::Contents read = IniFile::parse(file);
        EXPECT_EQ(shown(lookable(read.values)), shown(expected)) << file.toStdString();

        QVariantMap changed = read.values;
        changed.insert("analytics/anonymousUserID", "new");
        QVariantMap kept = expected;
        kept.insert("analytics/anonymousUserID", "new");
        const QByteArray rewritten = IniFile::encode(changed, read.verbatim);
        EXPECT_EQ(shown(lookable(qsettings.read(rewritten))), shown(kept)) << file.toStdString() << "\n---\n"
                                                                           << rewritten.toStdString();
    }
}

// What a rewrite keeps of bytes that are not UTF-8: a value while its key holds what was read from it, its
// key's bytes where the key goes back under the same header, and a group's header.
TEST(IniFile, BytesThatAreNotUtf8AreWrittenBackAsTheyWere) {
    const QByteArray file = "[General]\nname=caf\xe9\xff\nk\xe9y=1\nmoved\\in=x\xff\n\n[caf\xe9]\nk=v\xc3\n";
    const IniFile::Contents read = IniFile::parse(file);
    EXPECT_EQ(read.values.value("name"), QString::fromUtf8("caf\xEF\xBF\xBD\xEF\xBF\xBD"));
    const QByteArray again = IniFile::encode(read.values, read.verbatim);
    for (const QByteArray line : {"name=caf\xe9\xff\n", "k\xe9y=1\n", "[caf\xe9]\n", "k=v\xc3\n"})
        EXPECT_TRUE(again.contains(line)) << line.toStdString() << " in " << again.toStdString();
    EXPECT_TRUE(again.contains("[moved]\nin=x\xff\n"))
        << "a key that moves to its group's header is written anew";
    EXPECT_EQ(shown(IniFile::parse(again).values), shown(read.values));

    QVariantMap changed = read.values;
    changed.insert("name", "new");
    const QByteArray rewritten = IniFile::encode(changed, read.verbatim);
    EXPECT_TRUE(rewritten.contains("name=new\n")) << rewritten.toStdString();
    EXPECT_FALSE(rewritten.contains("caf\xe9\xff")) << "a value changed since is written as it is now";
}
