#include "settings/MenuKeyEquivalents.h"

#include <utility>

namespace {
constexpr std::pair<quint16, char16_t> specialKeys[] = {
    {122, 0xF704}, {120, 0xF705}, {99, 0xF706},  {118, 0xF707}, {96, 0xF708},  {97, 0xF709},  {98, 0xF70A},
    {100, 0xF70B}, {101, 0xF70C}, {109, 0xF70D}, {103, 0xF70E}, {111, 0xF70F}, {105, 0xF710}, {107, 0xF711},
    {113, 0xF712}, {106, 0xF713}, {64, 0xF714},  {79, 0xF715},  {80, 0xF716},  {90, 0xF717},  {51, 0xF728},
    {123, 0xF702}, {124, 0xF703}, {126, 0xF700}, {125, 0xF701},
};
} // namespace

bool isSpecialKeyCode(quint16 keyCode) {
    return !specialKeyEquivalent(keyCode).isEmpty();
}

QString specialKeyEquivalent(quint16 keyCode) {
    for (const auto& [code, character] : specialKeys) {
        if (code == keyCode) return QString(QChar(character));
    }
    return {};
}
