#!/usr/bin/env python3
"""Every text the program translates has a finished translation in every
language table, under the context the program looks it up by at run time.

lupdate lists the texts (qsTr in QML, tr in classes). Two of its guesses
differ from what the program asks for at run time, and are put right here:
- a class in namespace noxa is looked up as "noxa::<Class>";
- a file that routes `tr` through QCoreApplication::translate("<Context>", ...)
  is looked up under that context, whatever lupdate guessed from the
  namespace around it.

Every translation also carries exactly the placeholders of its source
(%1 ... %99, %L1, the plural's %n), each form of a plural alike: a table that
drops or adds one shifts the values of `arg()` into the wrong places.

English is the source language and has no table of its own, but each text
counted with %n needs its singular and plural there: the English plural table
(given after the tables folder) holds a finished entry for each, and no other.

Usage: check_translations.py <lupdate> <src folder> <tables folder> [<English plural table>]
       check_translations.py --placeholders <tables folder>
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

WRAPPER = re.compile(r'QString\s+tr\s*\([^)]*\)\s*\{\s*return\s+QCoreApplication::translate\(\s*"([^"]+)"')


def messages(ts_path):
    """(context, source) -> translated?, and the files each message came from."""
    root = ET.parse(ts_path).getroot()
    done, where = {}, {}
    for ctx in root.findall("context"):
        name = ctx.find("name").text
        for m in ctx.findall("message"):
            source = m.find("source").text or ""
            tr = m.find("translation")
            numerus = tr is not None and tr.findall("numerusform")
            text = "".join(f.text or "" for f in numerus) if numerus else (tr.text if tr is not None else "")
            finished = tr is not None and tr.get("type") not in ("unfinished", "obsolete", "vanished")
            done[(name, source)] = bool(finished and text)
            where[(name, source)] = {loc.get("filename") for loc in m.findall("location")}
    return done, where


def counted(ts_path):
    """(context, source) of every plural text (counted with %n)."""
    root = ET.parse(ts_path).getroot()
    return {(ctx.find("name").text, m.find("source").text or "")
            for ctx in root.findall("context") for m in ctx.findall("message") if m.get("numerus") == "yes"}


PLACEHOLDER = re.compile(r"%L?(?:[1-9][0-9]?|n)")


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text or "")))


def placeholder_faults(ts_path):
    """Lines naming each live translation whose placeholders differ from its source's."""
    faults = []
    root = ET.parse(ts_path).getroot()
    for ctx in root.findall("context"):
        name = ctx.find("name").text
        for m in ctx.findall("message"):
            tr = m.find("translation")
            if tr is None or tr.get("type") in ("obsolete", "vanished"):
                continue
            source = m.find("source").text or ""
            forms = [f.text or "" for f in tr.findall("numerusform")] if m.get("numerus") == "yes" else [tr.text or ""]
            want = placeholders(source)
            for form in forms:
                if not form:
                    continue  # unfinished: the check above names it
                got = placeholders(form)
                if got != want:
                    faults.append(f"{name}: {source!r} -> {form!r} has {' '.join(got) or 'none'},"
                                  f" the source {' '.join(want) or 'none'}")
    return faults


def check_placeholders(tables):
    failures = 0
    for table in sorted(os.listdir(tables)):
        if table.endswith(".ts"):
            for line in placeholder_faults(os.path.join(tables, table)):
                print(f"{table}: placeholders differ in {line}")
                failures += 1
    return failures


def wrapper_contexts(src):
    out = {}
    for folder, _, files in os.walk(src):
        for f in files:
            if f.endswith(".cpp"):
                path = os.path.join(folder, f)
                with open(path, encoding="utf-8") as fh:
                    hit = WRAPPER.search(fh.read())
                if hit:
                    out[os.path.realpath(path)] = hit.group(1)
    return out


def main():
    if sys.argv[1] == "--placeholders":
        failures = check_placeholders(sys.argv[2])
        if failures:
            print(f"{failures} translations differ from their source in placeholders")
        return 1 if failures else 0
    lupdate, src, tables = sys.argv[1:4]
    plurals = sys.argv[4] if len(sys.argv) > 4 else None
    with tempfile.TemporaryDirectory() as tmp:
        listed = os.path.join(tmp, "all.ts")
        subprocess.run([lupdate, "-silent", "-recursive", src, "-ts", listed],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wanted, where = messages(listed)
        plural_texts = counted(listed)
    wrapped = wrapper_contexts(src)
    failures = 0
    for table in sorted(os.listdir(tables)):
        if not table.endswith(".ts"):
            continue
        have, _ = messages(os.path.join(tables, table))
        missing = []
        for (context, source) in wanted:
            files = {os.path.realpath(os.path.join(tmp, f)) for f in where[(context, source)]}
            contexts = {wrapped[f] for f in files if f in wrapped} or {context, "noxa::" + context}
            if not any(have.get((c, source)) for c in contexts):
                missing.append(f"{sorted(contexts)[0]}: {source!r}")
        for line in sorted(missing):
            print(f"{table}: no translation for {line}")
        failures += len(missing)
    if plurals:
        have, _ = messages(plurals)
        table = os.path.basename(plurals)
        # A class in namespace noxa counts under "noxa::<Class>" at run time.
        for key in sorted(plural_texts):
            if not (have.get(key) or have.get(("noxa::" + key[0], key[1]))):
                print(f"{table}: no plural forms for {key[0]}: {key[1]!r}")
                failures += 1
        plain = lambda key: (key[0].removeprefix("noxa::"), key[1])
        for key in sorted(k for k in have if plain(k) not in plural_texts and k not in plural_texts):
            print(f"{table}: {key[0]}: {key[1]!r} is no text counted with %n")
            failures += 1
        for line in placeholder_faults(plurals):
            print(f"{table}: placeholders differ in {line}")
            failures += 1
    misplaced = check_placeholders(tables)
    if failures:
        print(f"{failures} texts lack a translation")
    if misplaced:
        print(f"{misplaced} translations differ from their source in placeholders")
    if failures or misplaced:
        return 1
    print(f"{len(wanted)} texts, every one translated in every table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
