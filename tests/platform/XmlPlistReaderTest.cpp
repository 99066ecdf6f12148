/*
 * Checks how PlistValue reads and writes XML property lists: which input is refused and with what
 * message, which unusual forms are still read, and what text is written. The refusal tests hold
 * tables of Placed rows; expectRefusedAt gets the message for a row from refusal and looks for two
 * pieces of text in it. The reading tests compare the values themselves. The writing test also
 * hands the text to libplist, so that the reader and the writer here cannot merely agree with each
 * other. The tests share nothing but constant strings and small helpers.
 */
#include "platform/common/PlistValue.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <plist/plist.h>
#include <utility>

namespace {
const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray publicDoctype = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// The reason a list is refused for; empty when it is read.
std::string refusal(const QByteArray& xml) {
    // An exception of another type is not caught here: it leaves the function and fails the
    // running test.
    try {
        // The value is dropped, since the throw is all that matters here.
        PlistValue::fromXml(xml);
    } catch (const PlistError& error) {
        return error.what();
    }
    // Reached when nothing was thrown. No reason in the tables is empty, so a list that is read by
    // mistake fails the search for its reason.
    return {};
}

// One list that must be refused. The label what is printed on failure; reason and place are parts
// of the expected message, not the whole of it, so a row can leave out a column it does not pin
// down. An empty place is found in every string and so checks nothing.
struct Placed {
    const char* what;
    QByteArray xml;
    const char* reason;
    const char* place;
};

// Attributes named a0, a1 and on, each declared (" CDATA ''") or given ("=''").
QByteArray numbered(int count, const QByteArray& each) {
    // A count of 17 gives a0 to a16. Each name has a space before it, so the result can directly
    // follow an element name.
    QByteArray attributes;
    for (int i = 0; i < count; ++i)
        attributes += " a" + QByteArray::number(i) + each;
    return attributes;
}

// Both checks are EXPECT, so a wrong reason does not hide a wrong place, and the rows after this
// one still run.
void expectRefusedAt(const Placed& c) {
    const std::string why = refusal(c.xml);
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    EXPECT_NE(why.find(c.place), std::string::npos) << c.what << ": " << why;
}
} // namespace

// Each kind of fault has its own reason, and the line, column, element and key where it stands.
TEST(XmlPlistReader, EveryRefusalSaysWhyAndWhere) {
    // Lines and columns count from 1. In the row for a key after a key, the plist tag takes
    // columns 1 to 7, the dict tag 8 to 13 and the first key 14 to 25, so the second key is at 26.
    // The nesting row opens 65 arrays, one past the cap of 64: 7 + 64 * 7 = 455, so the array that
    // is too deep starts at column 456.
    const Placed cases[] = {
        {"a key with no value", "<plist><dict><key>a</key><true/>\n<key>b</key></dict></plist>",
         "the key has no value", "(line 2, column 1, in <dict> under the key \"b\")"},
        {"a key after a key", "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",
         "a <key> follows a key that has no value", "(line 1, column 26, in <dict> under the key \"a\")"},
        {"a value with no key", "<plist><dict><key>a</key><true/><false/></dict></plist>",
         "<false> with no <key> before it in a dictionary",
         "(line 1, column 33, in <dict> under the key \"a\")"},
        {"a second value in <plist>", "<plist><true/>\n  <false/></plist>", "a second value inside <plist>",
         "(line 2, column 3, in <plist>)"},
        {"a second root element", "<plist><true/></plist><plist><false/></plist>",
         "junk after document element", "(line 1, column 23)"},
        {"a document type after the root", "<plist><true/></plist>\n<!DOCTYPE plist>",
         "junk after document element", "(line 2, column 1)"},
        {"a document type inside the root", "<plist><!DOCTYPE plist><true/></plist>",
         "not well-formed (invalid token)", "(line 1, column 10, in <plist>)"},
        {"text between entries", "<plist><dict><key>a</key><true/> yes <key>b</key><true/></dict></plist>",
         "text between the entries of a dictionary", "(line 1, column 33, in <dict> under the key \"a\")"},
        {"text between items", "<plist><array><true/>x</array></plist>", "text between the items of an array",
         "(line 1, column 22, in <array>)"},
        {"an unknown element between entries", "<plist><dict><key>a</key><true/><note/></dict></plist>",
         "<note> is no element of a property list", "(line 1, column 33, in <note> under the key \"a\")"},
        {"markup inside a value", "<plist><dict><key>font</key><string>a<b>c</b></string></dict></plist>",
         "markup inside a value: <b>", "(line 1, column 38, in <string> under the key \"font\")"},
        {"markup inside a key", "<plist><dict><key>a<b/></key><true/></dict></plist>",
         "markup inside a value: <b>", "(line 1, column 20, in <key>)"},
        {"a key in an array", "<plist><array><key>a</key></array></plist>", "a <key> outside a dictionary",
         "(line 1, column 15, in <key> at the item [0])"},
        {"an empty <plist>", "<plist> </plist>", "<plist> holds no value", "(line 1, column 9, in <plist>)"},
        {"nesting past the cap",
         "<plist>" + QByteArray("<array>").repeated(PlistValue::maxDepth + 1) +
             QByteArray("</array>").repeated(PlistValue::maxDepth + 1) + "</plist>",
         "nested more than 64 deep", "(line 1, column 456, in <array> at the item [0][0][0]"},
        {"a control character in a comment", "<plist>\n<!-- \x01 --><true/></plist>",
         "the character U+0001 is not allowed in XML", "(line 2, column 6, in <plist>)"},
        {"a byte that is not UTF-8", "<plist><dict><key>a</key><string>caf\xE9</string></dict></plist>",
         "the byte 0xe9 is not UTF-8", "(line 1, column 37, in <string> under the key \"a\")"},
        {"a file that ends early", "<plist><dict><key>a</key><true/>", "no element found",
         "in <dict> under the key \"a\")"},
        {"a character cut short at the end", "<plist><string>\xC3", "partial character", "in <string>)"},
        {"a mismatched end tag", "<plist><array></dict></plist>", "mismatched tag",
         "(line 1, column 17, in <array>)"},
        {"an encoding expat does not know",
         "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><plist><true/></plist>",
         "the encoding \"KOI8-R\" is unknown", "(line 1, column 31)"},
        {"a key of a dictionary in a dictionary",
         "<plist><dict><key>shortcut</key><dict><key>keyCode</key><integer>x</integer></dict></dict></plist>",
         "the text of <integer>x</integer> is not an integer",
         "(line 1, column 57, in <integer> under the key \"shortcut.keyCode\")"},
        {"a key of a dictionary in an array",
         "<plist><dict><key>apps</key><array><dict/><dict><key>name</key><real>x</real></dict></array></dict>"
         "</plist>",
         "the text of <real>x</real> is not a real number",
         "(line 1, column 64, in <real> under the key \"apps[1].name\")"},
        {"an item of an array in an array",
         "<plist><array><true/><array><date>x</date></array></array></plist>",
         "the text of <date>x</date> is not a date", "(line 1, column 29, in <date> at the item [1][0])"},
        {"an integer given again in an array",
         "<plist><array><dict><key>a</key><integer>0x1</integer><key>a</key><true/></dict></array></plist>",
         "<integer>0x1</integer> is not a decimal integer within 64 bits",
         "(line 1, column 33, in <integer> at the item [0].a), and its key is given again."},
        {"attributes past the bound", "<plist>\n<true" + numbered(17, "=''") + "/></plist>",
         "<true> has 17 attributes, more than 16", "(line 2, column 1, in <true>)"},
        {"attributes declared past the bound",
         "<!DOCTYPE plist [<!ATTLIST true" + numbered(17, " CDATA ''") + ">]><plist><true/></plist>",
         "the document type declares more than 16 attributes for <true>", "(line 1, column "},
        {"attributes declared and given past the bound",
         "<!DOCTYPE plist [<!ATTLIST true" + numbered(10, " CDATA ''") + ">]><plist><true" +
             QByteArray(" b0='' b1='' b2='' b3='' b4='' b5='' b6=''") + "/></plist>",
         "<true> has 17 attributes, more than 16", "(line 1, column "},
        {"a real past a double's range and text after it", "<plist><real>1e400x</real></plist>",
         "the text of <real>1e400x</real> is not a real number", "(line 1, column 8, in <real>)"},
        {"a real that is no number", "<plist><dict><key>k</key><real>1.5x</real></dict></plist>",
         "the text of <real>1.5x</real> is not a real number",
         "(line 1, column 26, in <real> under the key \"k\")"},
    };
    // The attribute bound counts declared and given ones together: 10 declared and 7 given make
    // 17, though neither number alone is past 16. A place names the last key read even if it
    // already has its value, as in the row for a value with no key. Where a key is given twice,
    // the bad first value is still refused, and the message adds that the key comes again.
    for (const Placed& c : cases)
        expectRefusedAt(c);
}

// Only XML's five entities and character references are read: a document type declares no entity, and
// a reference to any other is refused by its name, before any text is built from it.
TEST(XmlPlistReader, NoEntityIsDeclaredOrExpanded) {
    const QByteArray integer = "<plist><integer>&n;</integer></plist>";
    // Names such as ampx and ltfoo begin with the name of a known entity, so a reader that matched
    // a prefix would let them through. In the attribute row the first reference is valid and the
    // second is refused; the place is the start of the tag, with no element named.
    const Placed cases[] = {
        {"an internal entity", declaration + "<!DOCTYPE plist [<!ENTITY n \"250\">]>\n" + integer,
         "entity declarations are not supported", "(line 2, column"},
        {"a parameter entity", "<!DOCTYPE plist [\n <!ENTITY % p \"<!ENTITY n '1'>\"> %p;]>" + integer,
         "entity declarations are not supported", "(line 2, column"},
        {"an external entity", "<!DOCTYPE plist [<!ENTITY n SYSTEM \"file:///etc/passwd\">]>" + integer,
         "entity declarations are not supported", "(line 1, column"},
        {"an undeclared entity", publicDoctype + integer, "the reference &n; names no entity",
         "(line 2, column 17"},
        {"a prefix of amp", "<plist><string>&ampx;</string></plist>", "the reference &ampx; names no entity",
         "(line 1, column 16, in <string>)"},
        {"a prefix of lt", "<plist><string>&ltfoo;</string></plist>", "the reference &ltfoo; names no entity",
         ""},
        {"a prefix of quot", "<plist><string>&quotation;</string></plist>",
         "the reference &quotation; names no entity", ""},
        {"an entity in a key", "<plist><dict><key>&k;</key><true/></dict></plist>", "&k; names no entity",
         "in <key>)"},
        {"an entity in an attribute", "<plist a=\"&amp;\" version=\"&v;\"><true/></plist>",
         "&v; names no entity", "(line 1, column 1)"},
        {"a reference to a character XML does not allow", "<plist><string>&#1;</string></plist>",
         "reference to invalid character number", "in <string>"},
        {"a bare ampersand", "<plist><string>a & b</string></plist>", "not well-formed (invalid token)",
         "in <string>"},
    };
    // Two rows have an empty place, so for them the reason alone is checked.
    for (const Placed& c : cases)
        expectRefusedAt(c);

    // The expansion that took a reader of every entity half a minute and gigabytes: refused at the
    // declaration, as is a million references to a name declared nowhere at the first of them.
    const QByteArray expanding = "<!DOCTYPE plist [<!ENTITY e \"" + QByteArray(4000, 'x') +
                                 "\">]><plist><string>" + QByteArray("&e;").repeated(100000) +
                                 "</string></plist>";
    // Expanded, the string would hold 4000 * 100000 = 400 million characters.
    EXPECT_NE(refusal(expanding).find("entity declarations are not supported"), std::string::npos);
    // This document type declares no entity, so there is no declaration to refuse and the stop has
    // to come from the reference itself.
    const QByteArray undeclared =
        publicDoctype + "<plist><string>" + QByteArray("&e;").repeated(1000000) + "</string></plist>";
    const std::string why = refusal(undeclared);
    EXPECT_NE(why.find("&e; names no entity"), std::string::npos) << why;
    // The plist and string tags take 15 columns, so column 16 is the first of the million
    // references; a reader that went on before refusing would name a later column.
    EXPECT_NE(why.find("(line 2, column 16, in <string>)"), std::string::npos) << why;

    // The five named entities, then a decimal and a hexadecimal reference. U+1F600 does not fit in
    // 16 bits, so in the QString it has to become a surrogate pair.
    const PlistValue read =
        PlistValue::fromXml("<plist><string>&lt;&gt;&amp;&apos;&quot;&#65;&#x1F600;</string></plist>");
    EXPECT_EQ(read.toString(), QStringLiteral("<>&'\"A\U0001F600"));
}

// A document type may carry identifiers, comments and processing instructions, brackets and quotes in them
// included, with any line ends: none of it is a value.
TEST(XmlPlistReader, ADocumentTypeWithIdentifiersAndCommentsIsRead) {
    // A complete list that gives true for the key, while the real one below gives false. If this
    // text were taken out of a comment or an instruction, the value would be true or there would
    // be a second entry.
    const QByteArray hidden = "<plist><dict><key>cursorAdditionShowClock</key><true/></dict></plist>";
    // The rows hold characters that could end the document type too soon: a double quote inside
    // single quotes, and an instruction with an unpaired quote and a closing bracket pair before
    // its real end.
    for (const QByteArray& doctype :
         {publicDoctype, QByteArray("<!DOCTYPE plist SYSTEM 'Property\"List.dtd'>"),
          "<!DOCTYPE plist [\r\n<!-- " + hidden + " -->\r\n<?pi \" ]> " + hidden + "?>\r\n]>\r\n",
          "<!DOCTYPE plist [<!-- &#65; " + hidden + " -->]>"}) {
        const PlistValue read = PlistValue::fromXml(
            declaration + doctype + "<plist><dict><key>cursorAdditionShowClock</key><false/></dict></plist>");
        EXPECT_FALSE(read.toDict().find("cursorAdditionShowClock")->toBool()) << doctype.constData();
        EXPECT_EQ(read.toDict().items().size(), 1u) << doctype.constData();
    }
}

// CRLF and a lone CR are read as LF, as in any XML; a carriage return written as &#13; is one.
TEST(XmlPlistReader, LineEndsAreReadAsXmlReadsThem) {
    // The CRLF after x and the lone CR after y each become one LF. The reference after z is
    // resolved after line ends are normalised, so it stays a carriage return.
    const PlistValue read = PlistValue::fromXml("<plist>\r\n<dict>\r\n<key>a</key><string>x\r\ny\rz&#13;</"
                                                "string>\r<key>b</key>\r\n<true/></dict></plist>");
    EXPECT_EQ(read.toDict().find("a")->toString(), QStringLiteral("x\ny\nz\r"));
    // A CRLF counts as one line.
    const std::string why = refusal("<plist>\r\n<dict>\r\n<key>a</key>\r\n<true>x</true></dict></plist>");
    EXPECT_NE(why.find("(line 4, column 1, in <true> under the key \"a\")"), std::string::npos) << why;
}

// A carriage return in a string or a key is written so that it reads back as one here and in libplist;
// everything else is written as libplist writes it.
TEST(XmlPlistReader, ACarriageReturnIsWrittenSoThatItReadsBack) {
    // The value has a carriage return on its own and one before a line feed, and the key has one
    // too, since keys and strings both have to be escaped.
    PlistDict dict;
    dict.insert(QStringLiteral("line\rkey"), QStringLiteral("one\rtwo\r\nthree"));
    const QByteArray written = PlistValue(dict).toXml();
    EXPECT_FALSE(written.contains('\r'));
    // The line feed after the second reference is written as it is, because reading leaves a lone
    // LF unchanged.
    EXPECT_TRUE(written.contains("<string>one&#13;two&#13;\nthree</string>")) << written.constData();
    const PlistValue back = PlistValue::fromXml(written);
    ASSERT_EQ(back.toDict().items().size(), 1u);
    EXPECT_EQ(back.toDict().items()[0].first, QStringLiteral("line\rkey"));
    EXPECT_EQ(back.toDict().items()[0].second.toString(), QStringLiteral("one\rtwo\r\nthree"));

    plist_t node = nullptr;
    plist_from_xml(written.constData(), uint32_t(written.size()), &node);
    ASSERT_NE(node, nullptr);
    // plist_t is a void pointer, hence a unique_ptr to void with plist_free as its deleter. It
    // owns the whole tree; the item looked up below is borrowed from it and must not be freed
    // separately.
    const std::unique_ptr<void, void (*)(plist_t)> owner(node, plist_free);
    char* text = nullptr;
    plist_get_string_val(plist_dict_get_item(node, "line\rkey"), &text);
    ASSERT_NE(text, nullptr) << "libplist reads the key back";
    EXPECT_STREQ(text, "one\rtwo\r\nthree");
    // plist_get_string_val hands out a copy that the caller frees. The comparison above is an
    // EXPECT, which does not return, so this line is reached even when the texts differ.
    free(text);

    // Without a carriage return the text is libplist's own.
    plist_t plain = plist_new_dict();
    // The dictionary takes over each node set in it, so freeing plain frees them as well.
    plist_dict_set_item(plain, "a", plist_new_string("x <&> y"));
    plist_dict_set_item(plain, "n", plist_new_real(0.5));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(plain, &xml, &length);
    // The text in xml is a buffer of its own, so the tree can go before the comparison.
    plist_free(plain);
    PlistDict same;
    same.insert(QStringLiteral("a"), QStringLiteral("x <&> y"));
    same.insert(QStringLiteral("n"), 0.5);
    // Compared byte for byte, header and indentation included. Both dictionaries are filled in the
    // same order, so entry order cannot cause a difference.
    EXPECT_EQ(PlistValue(same).toXml(), QByteArray(xml, length));
    free(xml);
}

// Whatever expat reads well-formed is read, as Python's plistlib reads it: the encodings expat knows, UTF-16
// with its byte-order mark, declarations of elements and attributes, non-ASCII names, a U+FEFF written as a
// reference (in a key too, which is then another key), and reals as Python's float() reads them.
TEST(XmlPlistReader, ReadsWhatPythonsPlistlibReads) {
    // The single byte E9 is é in ISO-8859-1 but is not valid UTF-8 here, so a row built from this
    // text has to name that encoding, convert the text or replace the byte.
    const QByteArray body =
        "<plist version=\"1.0\"><dict><key>k</key><string>caf\xE9</string></dict></plist>";
    const QString cafe = QStringLiteral("caf\u00E9");
    struct Read {
        const char* what;
        QByteArray xml;
    };
    // FF FE marks little-endian UTF-16. The loop appends the two bytes of each QChar as they lie
    // in memory, which matches the mark on a little-endian host.
    QByteArray utf16("\xFF\xFE");
    // fromRawData does not copy, but the append does so at once, while c is still alive.
    for (const QChar c : QString::fromLatin1("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + body))
        utf16 += QByteArray::fromRawData(reinterpret_cast<const char*>(&c), 2);
    const Read cases[] = {
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body},
        {"US-ASCII with a reference",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" + QByteArray(body).replace("\xE9", "&#233;")},
        {"UTF-16 with its byte-order mark", utf16},
        {"declarations of elements and attributes",
         "<!DOCTYPE plist [<!ELEMENT plist ANY><!ATTLIST plist version CDATA #IMPLIED>]>\n" +
             QByteArray(body).replace("\xE9", "\xC3\xA9")},
        {"non-ASCII names of attributes and instructions",
         "<?caf\xC3\xA9 x?><plist "
         "\xC3\xA9t\xC3\xA9=\"1\"><dict><key>k</key><string>caf\xC3\xA9</string></dict></plist>"},
    };
    for (const Read& c : cases) {
        // Caught for each row, so a refusal is reported with the row's label and the remaining
        // rows still run.
        try {
            const PlistValue read = PlistValue::fromXml(c.xml);
            EXPECT_EQ(read.toDict().find("k")->toString(), cafe) << c.what;
        } catch (const PlistError& error) {
            ADD_FAILURE() << c.what << ": " << error.what();
        }
    }

    // 65279 is FEFF in decimal, so both references name the same character. If the mark were
    // dropped from the second key, the two keys would be equal and 300 and 120 could not both be
    // found.
    const PlistValue marks = PlistValue::fromXml(
        "<plist><dict><key>spotlightDiameter</key><integer>300</integer><key>&#xFEFF;spotlightDiameter</key>"
        "<integer>120</integer><key>s</key><string>&#xFEFF;A&#65279;B</string></dict></plist>");
    EXPECT_EQ(marks.toDict().find("spotlightDiameter")->toInt64(), 300);
    EXPECT_EQ(marks.toDict().find(QStringLiteral("\uFEFFspotlightDiameter"))->toInt64(), 120);
    EXPECT_EQ(marks.toDict().find("s")->toString(), QStringLiteral("\uFEFFA\uFEFFB"));
    // The writer has to keep the mark too, including the one at the very start of the string.
    const PlistValue back = PlistValue::fromXml(marks.toXml());
    EXPECT_EQ(back.toDict().find("s")->toString(), QStringLiteral("\uFEFFA\uFEFFB"));

    const double infinity = std::numeric_limits<double>::infinity();
    // Exponents too large for a 64-bit integer or at its limit still have to give 0 or infinity,
    // not wrap round. The last row has a long run of zeros that offsets most of its exponent, so
    // it is an ordinary 1e16 and not an overflow.
    const std::pair<const char*, double> reals[] = {
        {"1e-9999999999999999999999", 0.0},
        {"1E9223372036854775807", infinity},
        {"-1E9223372036854775807", -infinity},
        {" 1_000.5\n", 1000.5},
        {"1e309", infinity},
        {"4.9e-324", 4.9e-324},
        {"2e-324", 0.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-Infinity", -infinity},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000001e100", 1e16}};
    for (const auto& [text, number] : reals) {
        const QByteArray xml = "<plist><real>" + QByteArray(text) + "</real></plist>";
        // Compared exactly, without a tolerance. 4.9e-324 is the smallest double above zero;
        // 2e-324 is less than half of it and so rounds to 0.
        EXPECT_EQ(PlistValue::fromXml(xml).toDouble(), number) << text;
    }
    // An underscore may stand only between two digits, which rules out the first four. Others,
    // such as 0x10 and nan(1), are forms that C's strtod can accept but Python's float() does not.
    for (const char* text : {"1__0", "_1", "1_", "1_.5", "0x10", "1e", "nan(1)", "infinit", "1,5"})
        EXPECT_THROW(PlistValue::fromXml("<plist><real>" + QByteArray(text) + "</real></plist>"), PlistError)
            << text;
}
