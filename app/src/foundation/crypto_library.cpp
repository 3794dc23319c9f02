#include "foundation/crypto_library.h"

#include <QCoreApplication>
#include <QLibrary>

#include "foundation/errors.h"

namespace tamrel {
namespace {

[[noreturn]] void raiseLacking(const QLibrary& library, const char* function) {
    //: %1 is the library's file; %2 is the name of the function it lacks.
    throw StateException(QCoreApplication::translate("CryptoLibrary",
                                                     "The encryption library (%1) lacks the "
                                                     "function %2. Reinstalling Tamrel puts the "
                                                     "right one back.")
                             .arg(library.fileName(), QLatin1String(function)));
}

CryptoLibrary load() {
    // The same file the program would otherwise have been linked with: Debian's libcrypto 3, or
    // the DLL shipped beside the Windows program.
#ifdef _WIN32
    QLibrary library(QStringLiteral("libcrypto-3-x64"));
#else
    QLibrary library(QStringLiteral("crypto"), 3);
#endif
    if (!library.load()) {
        //: %1 is the system's reason, as the end of the sentence.
        throw StateException(
            QCoreApplication::translate("CryptoLibrary",
                                        "The encryption library (OpenSSL's libcrypto 3) could not "
                                        "be loaded: %1. Reinstalling Tamrel puts it back.")
                .arg(library.errorString()));
    }
    CryptoLibrary functions;
    // QLibrary hands out every symbol as void (*)(), which converts back to its own type.
#define TAMREL_CRYPTO_RESOLVE(name)                                               \
    functions.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name)); \
    if (functions.name == nullptr) {                                              \
        raiseLacking(library, #name);                                             \
    }
    TAMREL_CRYPTO_FUNCTIONS(TAMREL_CRYPTO_RESOLVE)
#undef TAMREL_CRYPTO_RESOLVE
    // The library stays loaded for the process: QLibrary's object going away does not unload it.
    return functions;
}

}  // namespace

const CryptoLibrary& cryptoLibrary() {
    static const CryptoLibrary functions = load();
    return functions;
}

}  // namespace tamrel
