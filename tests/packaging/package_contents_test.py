#!/usr/bin/python3
"""Reads what the packages hold about the Xray core, without installing them.

With --xray DIR (the release folder tools/package.sh was given): the Debian package and the
Windows zip hold DIR's core and licence text byte for byte, the core executable, with its entry
in the copyright file, the package description and the third-party notices, each naming the
version the core answers; lintian's overrides for the core give their reasons. Without --xray:
neither holds a core, a licence or an entry of Xray's, and both say where to put one. Either way
the zip holds Qt's own translations for Tamrel's languages, with their licence.

  package_contents_test.py [--deb FILE] [--zip FILE] [--xray DIR]

The Windows installer holds the same program folder as the zip; tests/blackbox/windows/
installer_test.py checks what it installs.
"""

import argparse
import io
import re
import stat
import subprocess
import sys
import tarfile
import zipfile
from pathlib import Path

CORE = "usr/lib/tamrel/xray/linux-x64/xray"
LICENSE = "usr/share/doc/tamrel/xray/LICENSE"
COPYRIGHT = "usr/share/doc/tamrel/copyright"
OVERRIDES = "usr/share/lintian/overrides/tamrel"
WINDOWS_CORE = "Tamrel/xray/windows-x64/xray.exe"
WINDOWS_LICENSE = "Tamrel/licenses/Xray-core.txt"
NOTICES = "Tamrel/licenses/NOTICES.txt"
SOURCE = "https://github.com/XTLS/Xray-core"
QT_CATALOGS = [f"Tamrel/translations/qtbase_{language}.qm" for language in ("ru", "fa", "zh_CN")]
# The first bytes of every Qt translation file.
QM_MAGIC = bytes.fromhex("3cb86418caef9c95cd211cbf60a1bddd")


class Findings:
    def __init__(self):
        self.failures = []
        self.checks = 0

    def check(self, what, condition):
        self.checks += 1
        if not condition:
            self.failures.append(what)
            print(f"FAILED: {what}", flush=True)


def version_of(program):
    """The X.Y.Z the Linux core answers to `version`, as Tamrel reads it."""
    answer = subprocess.run([str(program), "version"], capture_output=True, text=True, timeout=20)
    match = re.match(r"Xray (\d+\.\d+\.\d+)(?: |$)", answer.stdout)
    if answer.returncode != 0 or not match:
        raise SystemExit(f"{program} does not answer \"version\" with an Xray version")
    return match.group(1)


class Debian:
    def __init__(self, deb):
        data = subprocess.run(["dpkg-deb", "--fsys-tarfile", str(deb)], check=True,
                              capture_output=True).stdout
        self.tar = tarfile.open(fileobj=io.BytesIO(data))
        self.members = {member.name.removeprefix("./").rstrip("/"): member
                        for member in self.tar.getmembers()}
        self.control = subprocess.run(["dpkg-deb", "--field", str(deb), "Description"],
                                      check=True, capture_output=True, text=True).stdout

    def read(self, name):
        member = self.members.get(name)
        return self.tar.extractfile(member).read() if member and member.isfile() else None

    def text(self, name):
        data = self.read(name)
        return data.decode() if data is not None else ""

    def mode(self, name):
        return stat.S_IMODE(self.members[name].mode) if name in self.members else None


class WindowsZip:
    def __init__(self, path):
        self.zip = zipfile.ZipFile(path)
        self.names = {info.filename.rstrip("/"): info for info in self.zip.infolist()}

    def read(self, name):
        return self.zip.read(name) if name in self.names else None

    def text(self, name):
        data = self.read(name)
        return data.decode() if data is not None else ""


def copyright_entry(copyright_text):
    """The copyright file's paragraph for Xray's files, or ""."""
    for paragraph in copyright_text.split("\n\n"):
        if paragraph.startswith("Files:") and "usr/lib/tamrel/xray/" in paragraph:
            return paragraph
    return ""


def check_debian(findings, deb, release):
    copyright_text = deb.text(COPYRIGHT)
    if release is None:
        findings.check("the Debian package holds no Xray files",
                       not [name for name in deb.members if name.startswith(
                           ("usr/lib/tamrel/xray", "usr/share/doc/tamrel/xray"))])
        findings.check("the copyright file has no entry of Xray's",
                       copyright_entry(copyright_text) == "" and "MPL-2.0" not in copyright_text)
        findings.check("the Debian package has no lintian overrides", OVERRIDES not in deb.members)
        findings.check("the description says how Tamrel finds Xray and where to put it",
                       "Xray is not included." in deb.control and "/" + CORE in deb.control
                       and "search path" in deb.control and '"Xray program"' in deb.control)
        return
    version = version_of(release / "xray")
    print(f"   the Debian package: Xray {version}", flush=True)
    findings.check(f"{CORE} is the release's xray, unchanged",
                   deb.read(CORE) == (release / "xray").read_bytes())
    findings.check(f"{CORE} is 0755", deb.mode(CORE) == 0o755)
    findings.check(f"{LICENSE} is the release's LICENSE, unchanged",
                   deb.read(LICENSE) == (release / "LICENSE").read_bytes())
    entry = copyright_entry(copyright_text)
    findings.check("the copyright file has an entry for Xray's files", entry != "")
    findings.check("Xray's copyright entry names MPL-2.0, the version and the source",
                   "License: MPL-2.0" in entry and f"Xray-core {version}," in entry
                   and SOURCE in entry)
    findings.check("the copyright file points to Debian's MPL-2.0 text",
                   "/usr/share/common-licenses/MPL-2.0" in copyright_text)
    findings.check("the description says which Xray is included and where",
                   f"includes Xray {version}," in deb.control and "/" + CORE in deb.control)
    overrides = deb.text(OVERRIDES).splitlines()
    tags = [number for number, line in enumerate(overrides) if line.startswith("tamrel:")]
    findings.check("every lintian override follows its reason",
                   tags != [] and all(number > 0 and overrides[number - 1].startswith("# ")
                                      for number in tags))


def check_zip(findings, windows, release):
    notices = windows.text(NOTICES)
    findings.check("the zip's notices list the libraries", "Qt.txt" in notices)
    findings.check("the zip holds Qt's translations for ru, fa and zh_CN, with their licence",
                   all(name in windows.names and windows.read(name).startswith(QM_MAGIC)
                       for name in QT_CATALOGS)
                   and "Tamrel/licenses/Qt-translations.txt" in windows.names
                   and "Qt-translations.txt" in notices)
    if release is None:
        findings.check("the zip's xray\\windows-x64 folder is there, empty",
                       "Tamrel/xray/windows-x64" in windows.names
                       and not [name for name in windows.names
                                if name.startswith("Tamrel/xray/windows-x64/")])
        findings.check("the zip has no licence or notice of Xray's",
                       WINDOWS_LICENSE not in windows.names and "Xray" not in notices)
        return
    findings.check(f"{WINDOWS_CORE} is the release's xray.exe, unchanged",
                   windows.read(WINDOWS_CORE) == (release / "xray.exe").read_bytes())
    findings.check(f"{WINDOWS_LICENSE} is the release's LICENSE, unchanged",
                   windows.read(WINDOWS_LICENSE) == (release / "LICENSE").read_bytes())
    # The version is the one xray.exe answered under Wine; the installer's check runs it again.
    findings.check("the notices name Xray-core with a version, its licence file, MPL-2.0 and "
                   "the source",
                   re.search(r"^- Xray-core \d+\.\d+\.\d+ ", notices, re.M) is not None
                   and "Xray-core.txt" in notices and "MPL-2.0" in notices and SOURCE in notices)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--deb", help="the Debian package")
    parser.add_argument("--zip", help="the Windows zip")
    parser.add_argument("--xray", help="the release folder tools/package.sh was given")
    options = parser.parse_args()
    release = Path(options.xray).resolve() if options.xray else None
    print(f"== the packages carry {f'the Xray of {release}' if release else 'no Xray'}",
          flush=True)
    findings = Findings()
    if options.deb:
        check_debian(findings, Debian(Path(options.deb)), release)
    if options.zip:
        check_zip(findings, WindowsZip(Path(options.zip)), release)
    print(f"{findings.checks - len(findings.failures)} passed, {len(findings.failures)} failed",
          flush=True)
    return 1 if findings.failures else 0


if __name__ == "__main__":
    sys.exit(main())
