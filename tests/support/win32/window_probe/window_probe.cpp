// A probe of a top-level window, found by its title, for the black-box run under Wine.
//
// window_probe rect TITLE
//     Prints the outer frame in physical pixels: "left top width height".
// window_probe end-session TITLE
//     Ends the session for the window as a log-off does: WM_QUERYENDSESSION, then WM_ENDSESSION,
//     and as soon as that is answered the window's process is ended (exit code 99), as Windows
//     does, so only what the window did before answering counts.
//
// window_probe balloons
//     Prints the text of each balloon shown now, one a line, as UTF-8: the tray's notices are
//     tooltip windows (the text comes from the control, which answers WM_GETTEXT with it).
//
// Exit code 1 when there is no such window, 2 for a wrong command line.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kUsage[] = L"usage: window_probe rect|end-session TITLE | balloons\n";

BOOL CALLBACK printBalloon(HWND window, LPARAM) {
    wchar_t className[64]{};
    GetClassNameW(window, className, 64);
    if (std::wcscmp(className, L"tooltips_class32") != 0 || !IsWindowVisible(window)) {
        return TRUE;
    }
    wchar_t text[1024]{};
    DWORD_PTR copied = 0;
    if (SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                            2000, &copied) == 0 ||
        copied == 0) {
        return TRUE;
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    std::printf("%s\n", utf8.c_str());
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"balloons") == 0) {
        EnumWindows(printBalloon, 0);
        return 0;
    }
    if (argc != 3) {
        std::fputws(kUsage, stderr);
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
    std::fputws(kUsage, stderr);
    return 2;
}
