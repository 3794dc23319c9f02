#include "foundation/crypto_library.h"

#include <QLibrary>

#include "foundation/errors.h"

namespace tamrel {
namespace {

CryptoLibrary load() {
    // The same file the program would otherwise have been linked with: Debian's libcrypto 3, or
    // the DLL shipped beside the Windows program.
#ifdef _WIN32
    QLibrary library(QStringLiteral("libcrypto-3-x64"));
#else
    QLibrary library(QStringLiteral("crypto"), 3);
#endif
    if (!library.load()) {
        throw StateException(
            QStringLiteral("The encryption library (OpenSSL's libcrypto 3) could not be loaded: "
                           "%1. Reinstalling Tamrel puts it back.")
                .arg(library.errorString()));
    }
    CryptoLibrary functions;
    // QLibrary hands out every symbol as void (*)(), which converts back to its own type.
#define TAMREL_CRYPTO_RESOLVE(name)                                                               \
    functions.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name));                 \
    if (functions.name == nullptr) {                                                              \
        throw StateException(QStringLiteral("The encryption library (%1) lacks the function %2. " \
                                            "Reinstalling Tamrel puts the right one back.")       \
                                 .arg(library.fileName(), QLatin1String(#name)));                 \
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
