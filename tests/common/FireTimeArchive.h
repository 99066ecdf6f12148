#pragma once

#include <QByteArray>
#include <plist/plist.h>

// Builds archives shaped like the Clock application's fire times: a keyed archive whose "$objects" table
// the test fills item by item.
class FireTimeArchive {
public:
    enum class Encoding { binary, xml };

    FireTimeArchive();
    ~FireTimeArchive();
    FireTimeArchive(const FireTimeArchive&) = delete;
    FireTimeArchive& operator=(const FireTimeArchive&) = delete;

    // A class description {"$classname": name, "$classes": [name, "NSObject"]}.
    FireTimeArchive& classNamed(const char* name);
    // An object {key: value, "$class": <reference>}; value is taken over.
    FireTimeArchive& objectWith(const char* key, plist_t value);
    FireTimeArchive& item(plist_t value);

    QByteArray bytes(Encoding encoding) const;

    // Fire times count seconds from the first moment of 2001 (UTC); this is that moment in Unix seconds.
    static constexpr double referenceDate = 978307200;

    // A running timer's archive: MTTimerDate over an NSDate.
    static QByteArray date(double nsTime, Encoding encoding);
    // A paused timer's archive.
    static QByteArray interval(double seconds, Encoding encoding);

private:
    plist_t root;
    plist_t objects;
};
