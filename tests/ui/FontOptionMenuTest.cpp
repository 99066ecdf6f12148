/*
 * Compares the font menu with the font families installed on the machine running the test. It
 * first picks sample families from the font database, then looks for their titles and fonts in the
 * menu; a kind of family the machine lacks leaves its sample empty and its checks out.
 */
#include "ui/FontOptionMenu.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

// The installed families each once by name, each drawn in its own font, except where a symbol font would
// draw pictures for the letters of its name.
TEST(FontOptionMenu, ListsEachFamilyOnceInAFontThatDrawsItsName) {
    QString symbols;
    QString letters;
    QString fromFoundries;
    for (const QString& family : QFontDatabase::families()) {
        const bool symbolic = QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
        // Cuts a foundry suffix: "Name [Foundry]" becomes "Name". Without one, indexOf gives -1
        // and left(-1) returns the whole name.
        if (symbolic && symbols.isEmpty()) symbols = family.left(family.indexOf(QStringLiteral(" [")));
        if (!symbolic && letters.isEmpty() && !family.contains(QLatin1Char('['))) letters = family;
        if (family.endsWith(QLatin1Char(']')) && fromFoundries.isEmpty())
            fromFoundries = family.left(family.lastIndexOf(QStringLiteral(" [")));
    }
    FontOptionMenu menu;
    // The system entry and at least one family.
    ASSERT_GT(menu.count(), 1);
    EXPECT_EQ(menu.itemText(0), FontOptionMenu::systemTitle);
    EXPECT_TRUE(menu.itemData(0, Qt::FontRole).value<QFont>().bold());
    QStringList titles;
    for (int i = 0; i < menu.count(); ++i)
        titles << menu.itemText(i);
    EXPECT_EQ(titles.size(), QSet<QString>(titles.begin(), titles.end()).size()) << "no family twice";
    if (!fromFoundries.isEmpty()) {
        EXPECT_EQ(titles.count(fromFoundries), 1) << fromFoundries.toStdString() << " by its name alone";
        // The bare name must not be joined by a second entry that still carries its foundry.
        EXPECT_TRUE(titles.filter(fromFoundries + QStringLiteral(" [")).isEmpty());
    }
    if (!letters.isEmpty()) {
        const QFont own = menu.itemData(int(titles.indexOf(letters)), Qt::FontRole).value<QFont>();
        EXPECT_EQ(own.family(), letters);
    }
    if (!symbols.isEmpty()) {
        ASSERT_GE(titles.indexOf(symbols), 0) << symbols.toStdString();
        // No font is stored for the row, so the view falls back to its own.
        EXPECT_FALSE(menu.itemData(int(titles.indexOf(symbols)), Qt::FontRole).isValid())
            << symbols.toStdString() << ": drawn in the menu's own font";
    }
}
