#!/usr/bin/env python3
"""Every text the program translates has a finished translation in every
language table, under the context the program looks it up by at run time.

lupdate lists the texts (qsTr in QML, tr in classes). Two of its guesses
differ from what the program asks for at run time, and are put right here:
- a class in namespace noxa is looked up as "noxa::<Class>";
- a file that routes `tr` through QCoreApplication::translate("<Context>", ...)
  is looked up under that context, whatever lupdate guessed from the
  namespace around it.

Usage: check_translations.py <lupdate> <src folder> <tables folder>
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
    lupdate, src, tables = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        listed = os.path.join(tmp, "all.ts")
        subprocess.run([lupdate, "-silent", "-recursive", src, "-ts", listed],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wanted, where = messages(listed)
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
    if failures:
        print(f"{failures} texts lack a translation")
        return 1
    print(f"{len(wanted)} texts, every one translated in every table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
