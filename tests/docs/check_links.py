#!/usr/bin/env python3
"""Fails when a relative link of the README or of docs/ leads nowhere.

Every Markdown link whose target is not a web address must name a file or folder of the
checkout, relative to the page it stands in; a "#part" must be a heading of the page it points
to, spelt as the repository's Markdown renderer makes heading anchors. Links inside code are not
links.
"""
import re
import sys
from pathlib import Path

FENCE = re.compile(r"^(```|~~~).*?^\1[ \t]*$", re.MULTILINE | re.DOTALL)
CODE_SPAN = re.compile(r"(`+)(?:.|\n)*?\1")
INLINE_LINK = re.compile(r"\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$", re.MULTILINE)
HEADING = re.compile(r"^#{1,6}[ \t]+(.+?)[ \t#]*$", re.MULTILINE)


def prose(text):
    """The text with its code blocks and code spans blanked out."""
    return CODE_SPAN.sub(" ", FENCE.sub(" ", text))


def anchors(page):
    """The anchors of page's headings, as the renderer makes them: lower case, punctuation
    dropped, spaces as hyphens, a repeated one numbered."""
    found, seen = set(), {}
    for heading in HEADING.findall(FENCE.sub(" ", page.read_text(encoding="utf-8"))):
        text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading).replace("`", "")
        slug = re.sub(r"[^\w\- ]", "", text.strip().lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def broken_links(root):
    pages = [root / "README.md", *sorted((root / "docs").rglob("*.md"))]
    for page in pages:
        text = prose(page.read_text(encoding="utf-8"))
        for target in INLINE_LINK.findall(text) + REFERENCE.findall(text):
            if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target):
                continue  # a web address or another scheme
            path_part, _, anchor = target.partition("#")
            destination = (page.parent / path_part).resolve() if path_part else page
            where = f"{page.relative_to(root)}: {target}"
            if not destination.exists():
                yield f"{where}: no such file"
            elif anchor and destination.suffix == ".md" and anchor not in anchors(destination):
                yield f"{where}: no heading makes the anchor #{anchor}"


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    problems = list(broken_links(root))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
