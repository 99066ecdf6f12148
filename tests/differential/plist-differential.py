#!/usr/bin/env python3
"""Reads generated and damaged XML property lists with Python's plistlib and with the program's reader (the
plist_dump program) and fails on any file read differently: the program reads what plistlib reads as the same
value, or refuses it; what plistlib refuses, the program refuses. Files of the kinds plistlib and the program
must both read (other encodings, UTF-16, declarations in the document type, references to U+FEFF) fail when
the program refuses them undamaged.

    plist-differential.py PLIST_DUMP [--files N] [--seed S] [--keep DIR]
"""
import argparse
import datetime
import os
import plistlib
import random
import re
import subprocess
import sys
import tempfile

ODD_CHARS = ["\ufeff", "\r", "\r\n", "\n", "\t", "&", "<", ">", "'", '"', "]]>", "é", "€", "\U0001F600",
             "\u2028", "\x85", "\xa0", " "]
REAL_TEXTS = ["1.5", " 2.5 ", "-0.0", "1e308", "1e309", "-1e309", "1e-9999999999999999999999",
              "1E9223372036854775807", "-1E9223372036854775807", "4.9e-324", "2e-324", "1_000.5", "1__0",
              "_1", "1_", "inf", "-Infinity", "nan", "+NaN", "0x10", ".5", "5.", "1.e3", "e3", "", " ",
              "1.5x", "\t3\n", "1e", "1e+", "١٢", "0.1e1_0", "1_0e1", "++1"]
INTEGER_TEXTS = ["0", "-0", "42", " 42 ", "+42", "007", "0x1F", "0X1f", " 0x1F", "0x", "-5",
                 "9223372036854775807", "9223372036854775808", "18446744073709551615",
                 "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "1_000", "",
                 "12a", "4.0"]
DATE_TEXTS = ["2024-02-29T12:00:00Z", "2023-02-29T12:00:00Z", "2001-01-01T00:00:00Z", "1969-07-20T20:17:40Z",
              "2024-01-01T24:00:00Z", "2024-01-01", "2024-01-01T00:00:00", "9999-12-31T23:59:59Z",
              "2024-02-29T12:00:00Z\n", "2005-06-07T08:09:10Z\r\n", "2005-06-07T08:09:10Z\r",
              "2005-06-07T08:09:10Z&#13;", "2005-06-07T08:09:10Z \t\n ", "2023-02-29T12:00:00Z\n",
              " 2005-06-07T08:09:10Z", "\n2005-06-07T08:09:10Z", "2005-06-07T08:09:10Zx", "2005-06-07T08Z"]
DATA_TEXTS = ["", "AAEC", "AAE=", "AA==", " AA AA ", "A", "AB=", "!!!!"]
# Texts plistlib reads that the program refuses on purpose, naming the key: digits of other scripts, an
# integer with underscores or leading zeros or past 64 bits (the last two refused where used), dates without
# a time or with text after them, base 64 with other characters in it, and <true> and <false> holding text.
LENIENT = {"١٢", "1_000", "007", "+42", "0x1F", "0X1f", "18446744073709551616", "-9223372036854775809",
           "2024-01-01", "2005-06-07T08:09:10Zx", "2005-06-07T08Z", "A", "AB=", "!!!!", "<true></true>",
           "<false> </false>"}


def pick(rng, texts, clean):
    return rng.choice([text for text in texts if not clean or text not in LENIENT])


def text_piece(rng):
    if rng.random() < 0.5:
        return rng.choice(ODD_CHARS)
    return "".join(rng.choice("abcxyz AZ09_-.") for _ in range(rng.randint(0, 6)))


def escape(text, rng, ascii_only):
    """Text as element content: markup escaped, some characters as references or in CDATA."""
    out = []
    for ch in text:
        if ch == "&":
            out.append(rng.choice(["&amp;", "&#38;", "&#x26;"]))
        elif ch == "<":
            out.append(rng.choice(["&lt;", "&#60;", "<![CDATA[<]]>"]))
        elif ch == ">":
            out.append(rng.choice([">", "&gt;"]))
        elif ch == "\r":
            out.append(rng.choice(["&#13;", "&#xD;"]))
        elif ch == "\ufeff":
            out.append(rng.choice(["&#xFEFF;", "&#65279;", ch]))
        elif ch == "]":
            out.append("&#93;")
        elif ord(ch) > 127 and (ascii_only or rng.random() < 0.3):
            out.append("&#%d;" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


class Writer:
    def __init__(self, rng, ascii_only, clean):
        self.rng = rng
        self.clean = clean
        self.ascii_only = ascii_only
        self.out = []

    def blank(self):
        r = self.rng.random()
        if r < 0.6:
            return self.rng.choice(["", "\n", "\n\t", " ", "\r\n"])
        if r < 0.8:
            return "<!-- %s -->" % self.rng.choice(["note", "é", "<dict>", "&amp;"])
        return "<?pi %s?>" % self.rng.choice(["x", "é", "a b"])

    def value(self, depth):
        rng = self.rng
        kind = rng.choice(["string", "string", "integer", "real", "bool", "date", "data", "dict", "array"]
                          if depth < 6 else ["string", "integer", "real", "bool"])
        if kind == "string":
            text = "".join(text_piece(rng) for _ in range(rng.randint(0, 4)))
            return "<string>%s</string>" % escape(text, rng, self.ascii_only) if text or rng.random() < 0.5 \
                else "<string/>"
        if kind == "integer":
            return "<integer>%s</integer>" % pick(rng, INTEGER_TEXTS, self.clean)
        if kind == "real":
            return "<real>%s</real>" % escape(pick(rng, REAL_TEXTS, self.clean), rng, self.ascii_only)
        if kind == "bool":
            return pick(rng, ["<true/>", "<false/>", "<true></true>", "<false> </false>"], self.clean)
        if kind == "date":
            return "<date>%s</date>" % pick(rng, DATE_TEXTS, self.clean)
        if kind == "data":
            return "<data>%s</data>" % pick(rng, DATA_TEXTS, self.clean)
        if kind == "array":
            items = [self.value(depth + 1) for _ in range(rng.randint(0, 4))]
            return "<array>" + "".join(self.blank() + item for item in items) + self.blank() + "</array>"
        keys = ["a", "b", "spotlightDiameter", "\ufeffspotlightDiameter", "k\r", "é", "", "a"]
        entries = []
        for _ in range(rng.randint(0, 5)):
            key = escape(rng.choice(keys), rng, self.ascii_only)
            entries.append(self.blank() + "<key>%s</key>" % key + self.blank() + self.value(depth + 1))
        return "<dict>" + "".join(entries) + self.blank() + "</dict>"


def document(rng, clean):
    """A property list in one of the forms a file may take, and whether it must be read."""
    encoding = rng.choice(["UTF-8"] * 6 + ["ISO-8859-1", "US-ASCII", "UTF-16", "utf-16le-bom", "none"])
    ascii_only = encoding in ("US-ASCII", "ISO-8859-1")
    body = Writer(rng, ascii_only, clean).value(0)
    doctype = rng.choice([
        "",
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        "<!DOCTYPE plist [<!ELEMENT plist ANY><!ATTLIST plist version CDATA #IMPLIED>]>",
        "<!DOCTYPE plist [<!-- é --><?pi x?>]>",
    ])
    attributes = rng.choice(['version="1.0"', "", 'version="1.0" é="ü"', "x='&amp;'"])
    pi = rng.choice(["", "<?é données?>", "<?target x?>"])
    root = "<plist %s>%s</plist>" % (attributes, body) if rng.random() < 0.9 else body
    label = "UTF-16" if encoding == "utf-16le-bom" else encoding
    declaration = "" if encoding == "none" else '<?xml version="1.0" encoding="%s"?>\n' % label
    text = declaration + doctype + "\n" + pi + root + "\n"
    if rng.random() < 0.2:
        text = text.replace("\n", "\r\n")
    if encoding == "UTF-16":
        data = text.encode("utf-16")  # with a byte-order mark
    elif encoding == "utf-16le-bom":
        data = b"\xff\xfe" + text.encode("utf-16-le")
    elif encoding == "ISO-8859-1":
        data = text.encode("latin-1", "xmlcharrefreplace")
    elif encoding == "US-ASCII":
        data = text.encode("ascii", "xmlcharrefreplace")
    else:
        data = text.encode("utf-8")
    return data


DAMAGE = [b"<", b">", b"&", b"&e;", b"&amp", b"&#0;", b"&#xFEFF;", b"<!ENTITY e 'x'>",
          b"<!DOCTYPE plist [<!ENTITY e \"x\">]>", b"</dict>", b"</array>", b"<key>a</key>", b"<dict>",
          b"<array>", b"<integer>1</integer>", b"<real>1e9999</real>", b"\x00", b"\xff", b"\xc3", b"\r",
          b"]]>", b"<![CDATA[", b"<!--", b"-->", b"<?", b"?>", b"\xef\xbb\xbf", b"=", b"'", b'"']


def damaged(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 3)):
        r = rng.random()
        at = rng.randint(0, len(data))
        if r < 0.3:
            data[at:at] = rng.choice(DAMAGE)
        elif r < 0.5 and data:
            del data[at:at + rng.randint(1, 8)]
        elif r < 0.7 and data:
            data[min(at, len(data) - 1)] = rng.randrange(256)
        elif r < 0.8:
            del data[at:]
        elif data:
            start = rng.randint(0, len(data) - 1)
            data[at:at] = data[start:start + rng.randint(1, 40)]
    return bytes(data)


def python_dump(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return "i:%d" % value
    if isinstance(value, float):
        return "r:nan" if value != value else "r:" + format(value, ".17g")
    if isinstance(value, str):
        return "s:" + value.encode("utf-8", "surrogatepass").hex()
    if isinstance(value, bytes):
        return "data"
    if isinstance(value, datetime.datetime):
        seconds = (value - datetime.datetime(2001, 1, 1)).total_seconds()
        return "d:" + format(seconds, ".17g")
    if isinstance(value, list):
        return "[" + "".join(python_dump(item) + "," for item in value) + "]"
    if isinstance(value, dict):
        return "{" + "".join(key.encode("utf-8", "surrogatepass").hex() + "=" + python_dump(item) + ","
                             for key, item in value.items()) + "}"
    return "?"


def python_reading(data):
    try:
        return python_dump(plistlib.loads(data, fmt=plistlib.FMT_XML))
    except Exception:
        return None


def matches(ours, theirs):
    """Our dump against Python's: an integer refused where it is used ("i?") matches any integer."""
    pattern = "".join("i:-?[0-9]+" if part == "i?" else re.escape(part) for part in re.split(r"(i\?)", ours))
    return re.fullmatch(pattern, theirs) is not None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dump")
    parser.add_argument("--files", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="folder the files read differently are copied to")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    counts = {"both read alike": 0, "both refuse": 0, "only plistlib reads": 0, "differ": 0}
    failures = []
    batch = 2000
    with tempfile.TemporaryDirectory() as folder:
        for first in range(0, args.files, batch):
            cases = []
            for index in range(first, min(first + batch, args.files)):
                must_read = rng.random() < 0.3
                data = document(rng, must_read)
                if not must_read:
                    data = damaged(data, rng)
                path = os.path.join(folder, "%d.plist" % index)
                with open(path, "wb") as file:
                    file.write(data)
                cases.append((path, data, must_read))
            run = subprocess.run([args.dump], input="".join(path + "\n" for path, _, _ in cases),
                                 capture_output=True, text=True, check=True)
            lines = run.stdout.splitlines()
            if len(lines) != len(cases):
                sys.exit("plist_dump answered %d of %d files" % (len(lines), len(cases)))
            for (path, data, must_read), line in zip(cases, lines):
                theirs = python_reading(data)
                ours = line[len("read "):] if line.startswith("read ") else None
                if ours is None and theirs is None:
                    counts["both refuse"] += 1
                elif ours is None:
                    counts["only plistlib reads"] += 1
                    if must_read:
                        failures.append((path, data, "refused, plistlib reads " + theirs))
                elif theirs is not None and matches(ours, theirs):
                    counts["both read alike"] += 1
                else:
                    counts["differ"] += 1
                    failures.append((path, data, "read %s, plistlib %s" % (ours, theirs or "refuses")))
            for path, data, why in failures[-20:]:
                if args.keep:
                    os.makedirs(args.keep, exist_ok=True)
                    with open(os.path.join(args.keep, os.path.basename(path)), "wb") as file:
                        file.write(data)
    print("%d files: %s; %d failures" % (args.files, ", ".join("%s %d" % item for item in counts.items()),
                                         len(failures)))
    for path, data, why in failures[:10]:
        print("%s: %s\n  %r" % (os.path.basename(path), why[:400], data[:400]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
