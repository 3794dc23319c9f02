// A probe of a top-level window, found by its title, for the black-box run under Wine.
//
// window_probe rect TITLE
//     Prints the outer frame in physical pixels: "left top width height".
// window_probe end-session TITLE
//     Ends the session for the window as a log-off does: WM_QUERYENDSESSION, then WM_ENDSESSION,
//     and as soon as that is answered the window's process is ended (exit code 99), as Windows
//     does, so only what the window did before answering counts.
//
// Exit code 1 when there is no such window, 2 for a wrong command line.

#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: window_probe rect|end-session TITLE\n", stderr);
        return 2;
    }
    // Physical pixels, not the scaled ones a program unaware of the scale would be told.
    SetProcessDPIAware();
    const HWND window = FindWindowW(nullptr, argv[2]);
    if (window == nullptr) {
        return 1;
    }
    if (std::wcscmp(argv[1], L"rect") == 0) {
        RECT frame{};
        if (!GetWindowRect(window, &frame)) {
            return 1;
        }
        std::printf("%ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left,
                    frame.bottom - frame.top);
        return 0;
    }
    if (std::wcscmp(argv[1], L"end-session") == 0) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000,
                            &answer);
        std::printf("query answered %lu\n", static_cast<unsigned long>(answer));
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
        SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000,
                            &answer);
        if (process != nullptr) {
            TerminateProcess(process, 99);
            CloseHandle(process);
        }
        return 0;
    }
    std::fputs("usage: window_probe rect|end-session TITLE\n", stderr);
    return 2;
}
