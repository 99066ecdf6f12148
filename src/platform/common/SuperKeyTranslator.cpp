/*
 * Renames one modifier key in shortcut texts by answering a single lookup, through a translator
 * that belongs to the application.
 */
#include "platform/common/SuperKeyTranslator.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstring>

QString SuperKeyTranslator::translate(const char* context, const char* sourceText, const char*, int) const {
    if (context && sourceText && std::strcmp(context, "QShortcut") == 0 &&
        std::strcmp(sourceText, "Meta") == 0)
        return QStringLiteral("Super");
    return {};
}

void SuperKeyTranslator::install() {
    // Turns null when the application deletes the translator, so a later application gets its own.
    static QPointer<SuperKeyTranslator> installed;
    if (installed || !QCoreApplication::instance()) return;
    installed = new SuperKeyTranslator(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}
