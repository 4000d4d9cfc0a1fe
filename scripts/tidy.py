#!/usr/bin/env python3
"""Runs clang-tidy on the sources named on standard input (NUL-ended) with a build's
compile_commands.json, skipping each source whose check passed before with the same
code: the key of a source is its preprocessed text (so every header it includes
counts) with the project's own folder taken out, the rules in .clang-tidy and the
clang-tidy version. The passes are kept in the user's cache folder, so a run checks
only what a change touched; --full checks everything.

    tidy.py BUILD [--full] [--jobs N] [-- CLANG_TIDY_ARGS...]
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
from pathlib import Path

PROJECT = Path(__file__).resolve().parent.parent


def cache_folder():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    folder = Path(base) / "chromaforger" / "tidy"
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def preprocess_command(entry):
    """The source's compile command, changed to print the preprocessed text."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-c", "-MD", "-MMD"):
            continue
        out.append(word)
    return out + ["-E", "-P", "-o", "-"]


def key_of(entry, rules):
    """The source's key, or None when it does not preprocess (clang-tidy then says why)."""
    run = subprocess.run(preprocess_command(entry), cwd=entry["directory"], capture_output=True)
    if run.returncode != 0:
        return None
    text = run.stdout
    # The same code checked in another clone of the project is the same check.
    text = text.replace(str(PROJECT).encode(), b"@PROJECT@")
    return hashlib.sha256(rules + b"\0" + text).hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--full", action="store_true")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    argv = sys.argv[1:]
    split = argv.index("--") if "--" in argv else len(argv)
    args = parser.parse_args(argv[:split])
    args.tidy_args = argv[split + 1:]

    entries = {e["file"]: e for e in json.loads(Path(args.build, "compile_commands.json").read_text())}
    sources = [s for s in sys.stdin.read().split("\0") if s]
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout
    # The arguments name the project's folder (the header filter): another clone's
    # are the same check.
    arguments = " ".join(args.tidy_args).replace(str(PROJECT), "@PROJECT@").encode()
    rules = (PROJECT / ".clang-tidy").read_bytes() + version + arguments
    cache = cache_folder()

    def check(source):
        entry = entries[str(PROJECT / source)]
        key = key_of(entry, rules)
        if not args.full and key is not None and (cache / key).exists():
            return source, 0, b"", True
        run = subprocess.run(["clang-tidy", "-p", args.build, "--quiet"] + args.tidy_args + [source],
                             capture_output=True)
        if run.returncode == 0 and key is not None:
            (cache / key).touch()
        return source, run.returncode, run.stdout + run.stderr, False

    failed = 0
    skipped = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for source, code, output, cached in pool.map(check, sources):
            skipped += cached
            lines = [l for l in output.decode(errors="replace").splitlines()
                     if "warnings generated" not in l and "Suppressed" not in l
                     and "Use -header-filter" not in l]
            if code != 0:
                failed += 1
                print("\n".join(lines), file=sys.stderr)
    print(f"naming: {len(sources) - skipped} checked, {skipped} unchanged since they passed, "
          f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
