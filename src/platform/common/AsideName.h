#pragma once

#include <QString>

// Where a file Quillmere will not read is moved aside: "<path>.broken-<local time to the second>", with
// "-2", "-3"… after it while that name is taken, so that a file moved aside before is never replaced.
class AsideName {
public:
    static QString unused(const QString& path);
};
