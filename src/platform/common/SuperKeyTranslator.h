#pragma once

#include <QTranslator>

// Qt writes the key between Ctrl and Alt as "Meta" in shortcut texts; Linux desktops call it Super.
// Every other text is left to the other translators.
class SuperKeyTranslator : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // One translator on the running application, installed once.
    static void install();
};
