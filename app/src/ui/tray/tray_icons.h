#pragma once

// The tray's pictures: the brand mark with a badge for the tunnel's state in its lower right
// corner (grey ring: disconnected, amber arc: connecting or checking, green: connected, amber
// with "!": connected but the VPN server did not answer, red with "!": the tunnel failed or
// ended on its own).

#include <QIcon>
#include <QImage>

#include "ui/tray/tray_view.h"

namespace tamrel::ui {

// The picture at side × side pixels, transparent around the tile.
QImage trayIconImage(TrayStatus status, int side);

// The picture at the sizes trays ask for.
QIcon trayIcon(TrayStatus status);

}  // namespace tamrel::ui
