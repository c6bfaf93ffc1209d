/*
 * Normalises letter case by joining an upper-cased first character to a lower-cased rest.
 */
#include "utils/extension.h"

QString StringExtension::capitalize(const QString &text) {
    if (text.isEmpty()) return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}
