#!/usr/bin/env python3
"""Checks the translated tables in assets/Localization against the English ones.

For every locale folder (or the ones named on the command line) and every English table:
  - the file exists, is valid UTF-8 JSON and holds one object of key to text;
  - it has exactly the English keys, in the English order;
  - every text starts and ends with white space where the English does (" / {0}"), and only there;
  - every text keeps the English placeholders ({0}, {1:N0}, {2:choose(|0):...}, {0:plural:...}, with the
    placeholders nested in their options), rich-text tags (<b>, <color=...>), text macros (^CURRENCY:$COUNT^),
    line breaks and emoji.
Prints one line per problem (file, key, what) and exits non-zero when there is any.

Usage: tools/l10n/check_translations.py [locale ...]
"""

import json
import re
import sys
import unicodedata
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2] / "assets" / "Localization"
SOURCE = "en"
SKIP = {SOURCE, "SharedKeys"}


def split_options(s):
    out, depth, start = [], 0, 0
    for i, c in enumerate(s):
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
        elif c == "|" and depth == 0:
            out.append(s[start:i])
            start = i + 1
    out.append(s[start:])
    return out


def placeholders(text):
    """The placeholders of a text as comparable signatures, options' own placeholders included."""
    found = []
    i = 0
    while i < len(text):
        c = text[i]
        if text.startswith("{{", i) or text.startswith("}}", i):
            i += 2
            continue
        if c != "{":
            i += 1
            continue
        depth, j = 0, i
        while j < len(text):
            if text[j] == "{":
                depth += 1
            elif text[j] == "}":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        if j >= len(text):
            found.append("unclosed:" + text[i:])
            break
        inner = text[i + 1 : j]
        selector, _, fmt = inner.partition(":")
        if fmt.startswith("choose("):
            close = fmt.find(")")
            keys = fmt[7:close]
            options = split_options(fmt[close + 2 :])
            found.append(f"{{{selector}:choose({keys}):{len(options)} options}}")
            for option in options:
                found.extend(placeholders(option))
        elif fmt.startswith("plural"):
            options = split_options(fmt[fmt.find(":") + 1 :])
            found.append(f"{{{selector}:plural:{len(options)} options}}")
            for option in options:
                found.extend(placeholders(option))
        else:
            found.append("{" + inner + "}")
        i = j + 1
    return Counter(found)


TAG = re.compile(r"</?[A-Za-z][^<>]*>")
MACRO = re.compile(r"\^[A-Z]+:[^\^\s]*\^")


def emoji(text):
    return Counter(
        ch for ch in text if ord(ch) >= 0x1F000 or (0x2600 <= ord(ch) < 0x2800 and unicodedata.category(ch) == "So")
    )


def signature(text):
    return {
        "placeholders": placeholders(text),
        "tags": Counter(TAG.findall(text)),
        "macros": Counter(MACRO.findall(text)),
        "line breaks": Counter({"\\n": text.count("\n")}),
        "emoji": emoji(text),
    }


def load(path, problems):
    try:
        raw = path.read_bytes().decode("utf-8")
    except UnicodeDecodeError as ex:
        problems.append(f"{path}: not UTF-8 ({ex})")
        return None
    try:
        doc = json.loads(raw, object_pairs_hook=lambda pairs: pairs)
    except json.JSONDecodeError as ex:
        problems.append(f"{path}: invalid JSON ({ex})")
        return None
    if not isinstance(doc, list):
        problems.append(f"{path}: must hold one object of key to text")
        return None
    keys = [k for k, _ in doc]
    for k, n in Counter(keys).items():
        if n > 1:
            problems.append(f"{path}: key {k} appears {n} times")
    return doc


def check_locale(locale, english):
    problems = []
    folder = ROOT / locale
    extra = sorted(p.name for p in folder.glob("*.json") if p.name not in english)
    for name in extra:
        problems.append(f"{folder / name}: no English table of that name")
    for name, source in english.items():
        path = folder / name
        if not path.exists():
            problems.append(f"{path}: missing")
            continue
        doc = load(path, problems)
        if doc is None:
            continue
        texts = dict(doc)
        src_keys = [k for k, _ in source]
        for k in src_keys:
            if k not in texts:
                problems.append(f"{path}: key {k} is missing")
        for k in texts:
            if k not in dict(source):
                problems.append(f"{path}: key {k} is not in the English table")
        if [k for k, _ in doc if k in dict(source)] != [k for k in src_keys if k in texts]:
            problems.append(f"{path}: keys are not in the English order")
        for k, en_text in source:
            if k not in texts:
                continue
            text = texts[k]
            if not isinstance(text, str) or not text.strip():
                problems.append(f"{path}: key {k} needs a text")
                continue
            for end, pick in (("start", lambda t: t[:1]), ("end", lambda t: t[-1:])):
                if pick(en_text).isspace() != pick(text).isspace():
                    problems.append(f"{path}: key {k}: white space at the {end} differs from English")
            want, got = signature(en_text), signature(text)
            for what in want:
                if want[what] != got[what]:
                    missing = want[what] - got[what]
                    added = got[what] - want[what]
                    detail = []
                    if missing:
                        detail.append("lacks " + ", ".join(sorted(missing.elements())))
                    if added:
                        detail.append("adds " + ", ".join(sorted(added.elements())))
                    problems.append(f"{path}: key {k}: {what} differ from English ({'; '.join(detail)})")
    return problems


def main(argv):
    english = {}
    problems = []
    for path in sorted((ROOT / SOURCE).glob("*.json")):
        doc = load(path, problems)
        if doc is not None:
            english[path.name] = doc
    locales = argv or sorted(p.name for p in ROOT.iterdir() if p.is_dir() and p.name not in SKIP)
    for locale in locales:
        found = check_locale(locale, english)
        problems.extend(found)
        keys = sum(len(t) for t in english.values())
        print(f"{locale}: {len(english)} tables, {keys} keys, {len(found)} problems")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
