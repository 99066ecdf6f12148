#pragma once

#include <QByteArray>

// The same property list in the binary format, as libplist writes it; empty when the XML does not read.
QByteArray toBinaryPlist(const QByteArray& xml);
