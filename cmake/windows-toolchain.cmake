# The whole program for 64-bit Windows: mingw-w64 (see mingw-w64-x86_64.cmake) against the Windows
# build of Qt, OpenSSL and QCoro. The libraries come from one prefix folder:
#   - TAMREL_WINDOWS_DEPS, when set (for example the output of tools/build-windows-deps.sh), or
#   - the bundle ../shared/windows-deps/tamrel-windows-deps.tar.xz beside the checkout (or the one
#     TAMREL_WINDOWS_DEPS_ARCHIVE names), unpacked once into build/windows-deps.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

# try_compile projects read this file again; they get the prefix found the first time.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAMREL_WINDOWS_DEPS)

if(NOT TAMREL_WINDOWS_DEPS)
    get_filename_component(_tamrel_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
    if(NOT TAMREL_WINDOWS_DEPS_ARCHIVE)
        set(TAMREL_WINDOWS_DEPS_ARCHIVE
            ${_tamrel_root}/../shared/windows-deps/tamrel-windows-deps.tar.xz)
    endif()
    if(NOT EXISTS ${TAMREL_WINDOWS_DEPS_ARCHIVE})
        message(FATAL_ERROR
            "The Windows libraries are missing: ${TAMREL_WINDOWS_DEPS_ARCHIVE} does not exist. "
            "Build them with tools/build-windows-deps.sh and configure with "
            "-DTAMREL_WINDOWS_DEPS=<its prefix folder>.")
    endif()
    set(_tamrel_unpacked ${_tamrel_root}/build/windows-deps)
    file(SHA256 ${TAMREL_WINDOWS_DEPS_ARCHIVE} _tamrel_archive_hash)
    set(_tamrel_stamp ${_tamrel_unpacked}/unpacked-from.sha256)
    set(_tamrel_unpacked_hash "")
    if(EXISTS ${_tamrel_stamp})
        file(READ ${_tamrel_stamp} _tamrel_unpacked_hash)
    endif()
    # Unpacked again only when the bundle changed, so every preset shares one copy.
    if(NOT _tamrel_unpacked_hash STREQUAL _tamrel_archive_hash)
        message(STATUS "Unpacking the Windows libraries into ${_tamrel_unpacked}")
        file(REMOVE_RECURSE ${_tamrel_unpacked})
        file(MAKE_DIRECTORY ${_tamrel_unpacked})
        file(ARCHIVE_EXTRACT INPUT ${TAMREL_WINDOWS_DEPS_ARCHIVE} DESTINATION ${_tamrel_unpacked})
        file(WRITE ${_tamrel_stamp} ${_tamrel_archive_hash})
    endif()
    set(TAMREL_WINDOWS_DEPS ${_tamrel_unpacked}/windows-deps CACHE PATH
        "Prefix folder of the Windows build of Qt, OpenSSL and QCoro")
endif()

list(APPEND CMAKE_FIND_ROOT_PATH ${TAMREL_WINDOWS_DEPS})
list(APPEND CMAKE_PREFIX_PATH ${TAMREL_WINDOWS_DEPS})
set(OPENSSL_ROOT_DIR ${TAMREL_WINDOWS_DEPS})
# Qt's build tools (moc, rcc, uic) of the same version run on the build machine.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
