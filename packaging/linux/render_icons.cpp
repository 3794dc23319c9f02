// Renders the brand mark into the hicolor icon theme's layout for the installation:
// OUTPUT_FOLDER/<n>x<n>/apps/tamrel.png for each size the desktop looks up.
// Usage: render_icons OUTPUT_FOLDER

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "solvek_brand_mark.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_icons OUTPUT_FOLDER\n");
        return 2;
    }
    const QGuiApplication application(argc, argv);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(side);
        const QString file = output.filePath(folder + QStringLiteral("/tamrel.png"));
        if (!output.mkpath(folder) || !tamrel::brandMarkImage(side).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", file.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
