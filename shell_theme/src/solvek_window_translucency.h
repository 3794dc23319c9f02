#pragma once

// Whether a see-through top-level window shows what lies beneath it. On X11 that takes a
// compositing manager; without one the transparent pixels come out black, and a menu's shadow
// would be a black frame around it.

namespace tamrel {

bool solvekTranslucentWindowsShow();

}  // namespace tamrel
