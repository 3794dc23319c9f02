#pragma once

// A value that reads left to right (a date, an address) inside a sentence of a right-to-left
// language: isolated, so that the Persian around it cannot reorder its parts ("2023-11-02"
// would show as "02-11-2023"). Unchanged in a left-to-right language.

#include <QGuiApplication>
#include <QString>

namespace tamrel::ui {

inline QString keptLeftToRight(const QString& value) {
    if (!QGuiApplication::isRightToLeft())
        return value;
    // LEFT-TO-RIGHT ISOLATE ... POP DIRECTIONAL ISOLATE
    return QChar(0x2066) + value + QChar(0x2069);
}

}  // namespace tamrel::ui
