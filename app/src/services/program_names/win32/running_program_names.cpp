/*
 * Takes the company and product names from the version resource of the running executable. The
 * block is loaded once into a buffer, both strings are looked up in it, and each is checked as a
 * folder name, so a failure at any step leaves the default.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <winver.h>

#include <QCoreApplication>
#include <QDir>
#include <optional>
#include <string>
#include <vector>

#include "services/program_names/program_names.h"

namespace tamrel {
namespace {

// The running program's version block, or nothing when it has none.
std::optional<std::vector<unsigned char>> programVersionBlock() {
    const std::wstring path =
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdWString();
    // Qt gives an empty path while no QCoreApplication exists, and the defaults then stand.
    if (path.empty()) {
        return std::nullopt;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        return std::nullopt;
    }
    return block;
}

// One string entry of the block's first translation, or an empty text.
QString versionString(std::vector<unsigned char>& block, const wchar_t* name) {
    struct Translation {
        WORD language;
        WORD codePage;
    };
    // VerQueryValueW returns pointers into the block, which must therefore outlive their use.
    Translation* translations = nullptr;
    UINT translationsSize = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &translationsSize) ||
        translationsSize < sizeof(Translation)) {
        return {};
    }
    wchar_t query[64];
    // Language 0x0409 with code page 0x04b0 and CompanyName gives
    // "\StringFileInfo\040904b0\CompanyName", 36 characters, well within the buffer.
    swprintf(query, sizeof query / sizeof query[0], L"\\StringFileInfo\\%04x%04x\\%ls",
             translations[0].language, translations[0].codePage, name);
    wchar_t* value = nullptr;
    UINT valueLength = 0;
    if (!VerQueryValueW(block.data(), query, reinterpret_cast<void**>(&value), &valueLength) ||
        value == nullptr || valueLength == 0) {
        return {};
    }
    // The length counts the terminator when there is one.
    QString text = QString::fromWCharArray(value, static_cast<qsizetype>(valueLength));
    // A zero kept here would survive trimmed() and end up in the folder name.
    while (text.endsWith(QChar(u'\0'))) {
        text.chop(1);
    }
    return text;
}

}  // namespace

ProgramNames runningProgramNames() {
    ProgramNames names;
    auto block = programVersionBlock();
    if (!block) {
        return names;
    }
    // The second argument still holds the default, so each name falls back independently.
    names.company = usableFolderName(versionString(*block, L"CompanyName"), names.company);
    names.product = usableFolderName(versionString(*block, L"ProductName"), names.product);
    return names;
}

}  // namespace tamrel
