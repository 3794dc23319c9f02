#!/usr/bin/env python3
"""Fails when a translation is stale or unfinished.

Stale: running tools/update-translations.sh would change a file in translations/ (a text in the
code is new, changed or gone). Unfinished: a Russian, Persian or Chinese entry has no
translation, or an English counted text lacks its forms. Wrong: a translation that drops or adds
a placeholder (%1, %n), which would show a raw "%1" or lose a value.
"""
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LANGUAGES = ["ru", "fa", "zh_CN"]
PLACEHOLDER = re.compile(r"%L?(\d+|n)")


def placeholders(text):
    return sorted(set(m.group(1) for m in PLACEHOLDER.finditer(text or "")))


def problems_in(path, english):
    found = []
    root = ElementTree.parse(path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            where = f"{path.name}: {name}: \"{source[:70]}\""
            counted = message.get("numerus") == "yes"
            if english and not counted:
                continue
            if translation is None or translation.get("type") in ("unfinished", "vanished",
                                                                  "obsolete"):
                found.append(f"{where}: not translated")
                continue
            forms = ([f.text or "" for f in translation.iter("numerusform")] if counted
                     else [translation.text or ""])
            if not forms or any(not form.strip() for form in forms):
                found.append(f"{where}: a form is empty")
                continue
            wanted = placeholders(source)
            # Every form, the singular too, keeps %n: in Russian the "one" form is also 21's.
            for form in forms:
                have = placeholders(form)
                if have != wanted:
                    found.append(f"{where}: placeholders {have} instead of {wanted}")
                    break
    return found


def main():
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["bash", str(ROOT / "tools/update-translations.sh"), "--into", folder],
                       check=True, cwd=ROOT)
        for language in ["en"] + LANGUAGES:
            name = f"tamrel_{language}.ts"
            if (Path(folder) / name).read_bytes() != (ROOT / "translations" / name).read_bytes():
                problems.append(f"{name}: stale; run tools/update-translations.sh and translate "
                                "what it adds")
    for language in ["en"] + LANGUAGES:
        problems += problems_in(ROOT / "translations" / f"tamrel_{language}.ts",
                                english=language == "en")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} translation problem(s)")
        return 1
    print("translations complete and up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
