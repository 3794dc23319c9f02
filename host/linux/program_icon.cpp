#include "program_icon.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace tamrel::host {

// Read as the PNG it is: left to guess, Qt would first load its image format plugins (and
// libjpeg) to ask each whether it knows the file.
QIcon ProgramIcon(const QString& dataFolder) {
    QImageReader reader(QDir(dataFolder).filePath(QStringLiteral("Tamrel.png")), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace tamrel::host
