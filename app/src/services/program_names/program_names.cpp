/*
 * Trims the candidate before testing it, so a text of blanks counts as empty and gives the
 * fallback.
 */
#include "services/program_names/program_names.h"

namespace tamrel {

QString usableFolderName(const QString& candidate, const QString& fallback) {
    const QString name = candidate.trimmed();
    // The colon is refused too, since Windows reads it as a drive or stream mark.
    const bool usable = !name.isEmpty() && name != QStringLiteral(".") &&
                        name != QStringLiteral("..") && !name.contains(QLatin1Char('/')) &&
                        !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'));
    return usable ? name : fallback;
}

}  // namespace tamrel
