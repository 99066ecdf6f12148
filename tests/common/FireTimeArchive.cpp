/*
 * Assembles keyed archives with libplist for tests to decode. The constructor lays down the frame,
 * the chained calls append to the object table, and bytes() writes out the result. References are
 * positions in that table, so the order of the calls decides what each one points to.
 */
#include "common/FireTimeArchive.h"

#include <cstdlib>

FireTimeArchive::FireTimeArchive()
    : root(plist_new_dict())
    , objects(plist_new_array()) {
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(root, "$top", top);
    // Takes position 0, so the first item a test adds lands at 1, where "$top" points.
    plist_array_append_item(objects, plist_new_string("$null"));
    // From here on root owns the table, so the destructor frees root alone.
    plist_dict_set_item(root, "$objects", objects);
}

FireTimeArchive::~FireTimeArchive() {
    plist_free(root);
}

FireTimeArchive& FireTimeArchive::classNamed(const char* name) {
    plist_t description = plist_new_dict();
    plist_dict_set_item(description, "$classname", plist_new_string(name));
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string(name));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(description, "$classes", classes);
    return item(description);
}

FireTimeArchive& FireTimeArchive::objectWith(const char* key, plist_t value) {
    plist_t object = plist_new_dict();
    plist_dict_set_item(object, key, value);
    // With n items in the table this object becomes item n and refers to n + 1, so its class
    // description has to be added straight after it.
    plist_dict_set_item(object, "$class", plist_new_uid(plist_array_get_size(objects) + 1));
    return item(object);
}

FireTimeArchive& FireTimeArchive::item(plist_t value) {
    plist_array_append_item(objects, value);
    return *this;
}

QByteArray FireTimeArchive::bytes(Encoding encoding) const {
    char* data = nullptr;
    uint32_t length = 0;
    if (encoding == Encoding::binary)
        plist_to_bin(root, &data, &length);
    else
        plist_to_xml(root, &data, &length);
    QByteArray result(data, qsizetype(length));
    free(data);
    return result;
}

QByteArray FireTimeArchive::date(double nsTime, Encoding encoding) {
    FireTimeArchive archive;
    plist_t timerDate = plist_new_dict();
    plist_dict_set_item(timerDate, "MTTimerDate", plist_new_uid(2));
    plist_dict_set_item(timerDate, "$class", plist_new_uid(4));
    // timerDate lands at position 1 and the object with NS.time at 2, the position that the
    // "MTTimerDate" key refers to.
    archive.item(timerDate).objectWith("NS.time", plist_new_real(nsTime)).classNamed("MTTimerDate");
    return archive.classNamed("NSDate").bytes(encoding);
}

QByteArray FireTimeArchive::interval(double seconds, Encoding encoding) {
    FireTimeArchive archive;
    archive.objectWith("MTTimerTimeInterval", plist_new_real(seconds)).classNamed("MTTimerTimeInterval");
    return archive.bytes(encoding);
}
