#include "program_icon.h"

#include <windows.h>

#include <QImage>
#include <QPixmap>

namespace tamrel::host {

namespace {

constexpr WORD kIconResource = 101;

}  // namespace

// Qt's window class looks for an icon named IDI_ICON1 only; the program's icon is resource 101,
// so the window is given its images itself. Each size is taken from the group as Windows picks
// it, so small sizes come from their own drawings rather than a scaled-down large one.
QIcon ProgramIcon(const QString&) {
    QIcon icon;
    for (const int side : {16, 20, 24, 32, 40, 48, 64, 256}) {
        const auto handle = static_cast<HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                         side, side, LR_DEFAULTCOLOR));
        if (handle == nullptr) {
            continue;
        }
        const QImage image = QImage::fromHICON(handle);
        ::DestroyIcon(handle);
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

}  // namespace tamrel::host
