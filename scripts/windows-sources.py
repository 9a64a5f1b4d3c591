#!/usr/bin/env python3
"""Prints a one-line apt source list of deb-src entries for the Debian archive this machine already
uses: every enabled 'deb' entry of /etc/apt/sources.list and /etc/apt/sources.list.d/ (one-line or
deb822 form) for this release's suites, turned into 'deb-src'. The machine's own lists stay as
they are; the Windows build passes the printed list to apt with -o Dir::Etc::SourceList=..."""

import glob
import os
import sys


def release_codename():
    with open("/etc/os-release", encoding="utf-8") as release:
        for line in release:
            if line.startswith("VERSION_CODENAME="):
                return line.split("=", 1)[1].strip().strip('"')
    return ""


def one_line_entries(path):
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            words = line.split("#", 1)[0].split()
            if len(words) < 3 or words[0] != "deb":
                continue
            options = []
            rest = words[1:]
            if rest[0].startswith("["):
                while rest and not rest[0].endswith("]"):
                    options.append(rest.pop(0))
                options.append(rest.pop(0))
            options = " ".join(options).strip("[]").split()
            signed = [o.split("=", 1)[1] for o in options if o.startswith("signed-by=")]
            yield {"uris": [rest[0]], "suites": [rest[1]], "components": rest[2:], "signed": signed[:1]}


def deb822_entries(path):
    with open(path, encoding="utf-8") as listing:
        stanzas = listing.read().split("\n\n")
    for stanza in stanzas:
        fields = {}
        key = None
        for line in stanza.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line[0] in " \t" and key:
                fields[key] += " " + line.strip()
                continue
            key, _, value = line.partition(":")
            key = key.strip().lower()
            fields[key] = value.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes").lower() == "no":
            continue
        signed = fields.get("signed-by", "").split()
        yield {"uris": fields.get("uris", "").split(), "suites": fields.get("suites", "").split(),
               "components": fields.get("components", "").split(), "signed": signed[:1] if signed else []}


def main():
    codename = release_codename()
    entries = []
    if os.path.exists("/etc/apt/sources.list"):
        entries += one_line_entries("/etc/apt/sources.list")
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
        entries += one_line_entries(path)
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        entries += deb822_entries(path)
    lines = []
    for entry in entries:
        for uri in entry["uris"]:
            for suite in entry["suites"]:
                # Only this release's own archive: other repositories have no sources to give.
                if not codename or not suite.startswith(codename):
                    continue
                option = f"[signed-by={entry['signed'][0]}] " if entry["signed"] else ""
                line = f"deb-src {option}{uri} {suite} {' '.join(entry['components'])}"
                if line not in lines:
                    lines.append(line)
    if not lines:
        sys.exit("No Debian archive of release '%s' found in /etc/apt/sources.list*" % codename)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
