#pragma once

// The maker's and the product's names that the per-user folders are named after. On Windows
// they are read from the running program's version block, so a program built with other names
// keeps its settings apart; elsewhere they are the product's own.

#include <QString>

namespace tamrel {

struct ProgramNames {
    QString company = QStringLiteral("Orvaldmoor");
    QString product = QStringLiteral("Tamrel");

    bool operator==(const ProgramNames&) const = default;
};

// The names of the running program; a value that is missing or unusable as a folder name keeps
// its default.
ProgramNames runningProgramNames();

// `candidate` when it can name one folder (not empty, no separator, not "." or ".."), else
// `fallback`.
QString usableFolderName(const QString& candidate, const QString& fallback);

}  // namespace tamrel
