#pragma once

#include "platform/common/PlistValue.h"
#include "timers/ZFireTimeResult.h"

#include <QByteArrayView>
#include <QStringList>
#include <optional>

// Reads the fire time out of the keyed archive the Clock application stores with each timer. The
// archive's objects are not rebuilt: a few entries of its object table are read by name.
class ZFireTimeDecoder {
public:
    // Fire-time archives are a few hundred bytes; anything far larger is not one.
    static constexpr qsizetype maxBlobSize = 64 * 1024;

    // Nothing when the blob cannot be read, with why in problem; nothing is logged, so that a store full
    // of broken rows is said once by its reader. Safe on any thread and for any bytes.
    static std::optional<ZFireTimeResult> decodeFireTime(QByteArrayView blob, QString& problem);

private:
    static std::optional<ZFireTimeResult> decodeObjects(const PlistArray& objects, QString& problem);
    static QStringList classNames(const PlistArray& objects);
    static std::optional<double> firstNumber(const PlistArray& objects, const QString& key);
};
