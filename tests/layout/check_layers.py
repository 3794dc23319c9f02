#!/usr/bin/env python3
"""Fails when a file of the application includes a layer above its own.

The application's folders stand in one order, top-down: ui, workbench, services,
whitelist_distribution, models, foundation. A folder may include itself and the folders below
it, never one above. configuration/ (what the entry reads at start) stands beside the workbench:
it may use services and below, and only the entry (app/main.cpp) uses it.
"""
import re
import sys
from pathlib import Path

ORDER = ["foundation", "models", "whitelist_distribution", "services", "workbench", "ui"]
# What each folder may include besides itself.
ALLOWED = {layer: set(ORDER[:index]) for index, layer in enumerate(ORDER)}
ALLOWED["configuration"] = set(ORDER[: ORDER.index("services") + 1])
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def violations(source_root: Path):
    for path in sorted(source_root.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        layer = path.relative_to(source_root).parts[0]
        if layer not in ALLOWED:
            yield f"{path}: the folder {layer}/ has no place in the layer order"
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            known = target in ALLOWED
            if known and target != layer and target not in ALLOWED[layer]:
                yield f"{path}:{number}: {layer}/ includes {target}/, which stands above it"


def main() -> int:
    source_root = Path(sys.argv[1])
    found = list(violations(source_root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
