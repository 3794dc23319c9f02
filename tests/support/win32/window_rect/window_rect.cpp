// Prints the outer frame of the top-level window with the given title, in physical pixels:
// "left top width height". Exit code 1 when there is no such window.

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: window_rect TITLE\n", stderr);
        return 2;
    }
    // Physical pixels, not the scaled ones a program unaware of the scale would be told.
    SetProcessDPIAware();
    const HWND window = FindWindowW(nullptr, argv[1]);
    RECT frame{};
    if (window == nullptr || !GetWindowRect(window, &frame)) {
        return 1;
    }
    std::printf("%ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left,
                frame.bottom - frame.top);
    return 0;
}
