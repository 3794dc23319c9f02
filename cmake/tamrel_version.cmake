# The version of Tamrel, written here only: the program's Windows version block and manifest, the
# Debian package, its changelog and the AppStream release, and the installers' names are made from
# these values. TAMREL_BUILD_NUMBER counts builds of one release (Windows's fourth field).
set(TAMREL_RELEASE 1.1.2)
set(TAMREL_BUILD_NUMBER 22)
# The release's date (YYYY-MM-DD), for the changelog and the AppStream release.
set(TAMREL_RELEASE_DATE 2026-12-16)

# "1.1.2+22": the version as people see it and as Debian compares it.
set(TAMREL_VERSION_TEXT ${TAMREL_RELEASE}+${TAMREL_BUILD_NUMBER})
# "1.1.2.22": four numbers, as Windows and CMake's project() take them.
set(TAMREL_VERSION_NUMBERS ${TAMREL_RELEASE}.${TAMREL_BUILD_NUMBER})
string(REPLACE "." "," TAMREL_VERSION_COMMAS ${TAMREL_VERSION_NUMBERS})
