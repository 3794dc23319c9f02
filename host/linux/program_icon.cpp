#include "program_icon.h"

#include <QDir>
#include <QFileInfo>

namespace tamrel::host {

QIcon ProgramIcon(const QString& dataFolder) {
    const QString file = QDir(dataFolder).filePath(QStringLiteral("Tamrel.png"));
    return QFileInfo::exists(file) ? QIcon(file) : QIcon();
}

}  // namespace tamrel::host
