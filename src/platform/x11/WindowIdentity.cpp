#include "platform/x11/WindowIdentity.h"

namespace {

// Up to the first NUL: clients may add one, or several strings, and only the first counts.
QString firstString(QByteArrayView bytes) {
    const qsizetype end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.first(end));
}

} // namespace

WindowIdentity WindowIdentity::fromProperties(QByteArrayView gtkApplicationId, QByteArrayView wmClass) {
    WindowIdentity identity;
    if (gtkApplicationId.size() <= maxApplicationIdBytes)
        identity.gtkApplicationId = firstString(gtkApplicationId);
    if (wmClass.size() > maxClassBytes) return identity;
    const qsizetype split = wmClass.indexOf('\0');
    identity.instanceName = firstString(wmClass);
    if (split >= 0) identity.className = firstString(wmClass.sliced(split + 1));
    return identity;
}
