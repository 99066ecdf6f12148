#pragma once

#include <QString>

// A folder named by an environment variable, as a path that the file calls reach. Qt 6 takes every file name
// for UTF-8, so a name that is not (a HOME of bytes FF FE, say) would come back as another folder's; the
// deepest folder of such a name that exists is opened once and reached through its descriptor in
// /proc/self/fd, and the rest of the name must then be UTF-8.
class EnvironmentPath {
public:
    // Empty when the variable is unset or empty, or names a folder that cannot be reached that way.
    static QString folder(const char* variable);
};
