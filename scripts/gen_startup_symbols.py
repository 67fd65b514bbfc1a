#!/usr/bin/env python3
"""Writes cmake/startup-symbols.txt: the functions that loading the library and creating and
setting up a first instance run, for a Clang release link to place next to each other. Run from
the repository root after building bench_instance in build/release; needs valgrind.

    scripts/gen_startup_symbols.py [path/to/bench_instance]

The list only orders code: a name the build no longer has is skipped by the linker, and a
function missing from the list still links, only further away. FFTW's codelets are left out:
its objects hold one code section each, so naming them would move nothing."""
import os
import re
import subprocess
import sys
import tempfile

OUTPUT = "cmake/startup-symbols.txt"


def run_callgrind(program, out_file):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home)
        for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME"):
            env.pop(name, None)
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no",
                        "--callgrind-out-file=" + out_file, program, "--first-instance", "48000"],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def functions_run(profile, program_name):
    """The names of the functions of program_name that ran, in the profile's order."""
    objects, functions = {}, {}
    current_object = ""
    names, seen = [], set()
    entry = re.compile(r"(c?)(ob|fn)=\((\d+)\)(?: (.*))?")
    with open(profile, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            match = entry.match(line.rstrip("\n"))
            if not match:
                continue
            called, kind, number, name = match.groups()
            table = objects if kind == "ob" else functions
            if name:
                table[number] = name
            if called:
                continue
            if kind == "ob":
                current_object = objects.get(number, "")
            elif os.path.basename(current_object) == program_name:
                # Callgrind marks recursion levels as name'2.
                symbol = re.sub(r"'\d+$", "", functions[number])
                if not symbol.startswith("fftw") and symbol not in seen:
                    seen.add(symbol)
                    names.append(symbol)
    return names


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/release/bench/bench_instance"
    with tempfile.TemporaryDirectory() as work:
        profile = os.path.join(work, "callgrind.out")
        run_callgrind(program, profile)
        names = functions_run(profile, os.path.basename(program))
    with open(OUTPUT, "w", encoding="utf-8") as out:
        out.write("\n".join(names) + "\n")
    print(f"{OUTPUT}: {len(names)} functions")


if __name__ == "__main__":
    main()
