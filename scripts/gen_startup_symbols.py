#!/usr/bin/env python3
"""Writes cmake/startup-symbols.txt: the functions that creating and setting up a first instance
run, then those that only loading the library and its start run, for a Clang release link to
place next to each other in that order; what runs once the instance is set up (the program's
teardown) is left out. The start gives its pages back (ReleaseImagePages), so
what an instance runs afterwards is what stays resident. Run from the repository root after
building bench_instance in build/release; needs valgrind and nm.

    scripts/gen_startup_symbols.py [path/to/bench_instance]

The list only orders code: a name the build no longer has is skipped by the linker, and a
function missing from the list still links, only further away. FFTW's objects hold one code
section each, and their own functions are file-local with names that repeat from object to
object, so an FFTW function that ran is named by the first global function after it, which
sits in the same object. Under valgrind the set-up outlasts the FFT planner's delay, so its
thread measures during the profile, as it never does during a real set-up: a thread that
measured is left out. The vector kernels' bodies for the processor levels valgrind lacks are
listed beside the ones that ran."""
import bisect
import glob
import os
import re
import subprocess
import sys
import tempfile

OUTPUT = "cmake/startup-symbols.txt"
# The call after which the profile's second part begins: the start's once function, which
# gives the pages back (ReleaseImagePages itself is inlined into it).
RELEASE_PATTERN = "*ReleaseStartPages*"
# The call after which the instance is ready: what runs later (its teardown) is left unlisted,
# so that it does not sit among the pages a living instance keeps.
READY_PATTERN = "*CreateSetUp*"


def run_callgrind(program, out_file):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home)
        for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME"):
            env.pop(name, None)
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--dump-instr=yes",
                        "--separate-threads=yes", "--compress-strings=no",
                        "--dump-after=" + RELEASE_PATTERN, "--dump-after=" + READY_PATTERN,
                        "--callgrind-out-file=" + out_file,
                        program, "--first-instance", "48000"],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def addresses_run(profiles, program_name):
    """The instruction addresses of program_name that ran, in the profiles' order, leaving out
    the threads that measured FFT plans."""
    ran, seen = [], set()
    entry = re.compile(r"(c?)ob=(.*)")
    for profile in profiles:
        with open(profile, encoding="utf-8", errors="replace") as lines:
            text = lines.read()
        if "measure_execution_time" in text:
            continue
        in_program = False
        position = 0
        for line in text.splitlines():
            match = entry.match(line)
            if match:
                if not match.group(1):
                    in_program = os.path.basename(match.group(2).strip()) == program_name
                continue
            # Cost lines begin with an address, absolute or relative to the last one.
            if line.startswith("0x"):
                position = int(line.split()[0], 16)
            elif line[:1] in "+-" and line[1:2].isdigit():
                step = int(line.split()[0][1:])
                position += step if line[0] == "+" else -step
            elif not line.startswith("*"):
                continue
            if in_program and position not in seen:
                seen.add(position)
                ran.append(position)
    return ran


def code_symbols(program):
    """The program's functions as (address, size, name, global), by address."""
    listing = subprocess.run(["nm", "-S", "-n", "--defined-only", program], check=True,
                             capture_output=True, text=True).stdout
    symbols = []
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[2] in "tTwW":
            symbols.append((int(fields[0], 16), int(fields[1], 16), fields[3], fields[2] != "t"))
    return symbols


def names_of(addresses, symbols):
    """The names to list for the functions that hold addresses, in the addresses' order."""
    starts = [symbol[0] for symbol in symbols]
    functions, found = [], set()
    for address in addresses:
        index = bisect.bisect_right(starts, address) - 1
        if index >= 0 and address < starts[index] + symbols[index][1] and index not in found:
            found.add(index)
            functions.append(index)
    names, seen = [], set()
    for index in functions:
        name, exported = symbols[index][2], symbols[index][3]
        if not exported and not name.startswith("_Z"):
            # A C function of FFTW's: its object's next global function stands for it.
            later = (symbol[2] for symbol in symbols[index:] if symbol[3])
            name = next((later_name for later_name in later if later_name.startswith("fftw")), "")
        if name and name not in seen:
            seen.add(name)
            names.append(name)
    return names


# The namespaces of the vector kernels' processor levels, as the mangled names spell them.
LEVELS = ("8vec_avx2", "10vec_avx512", "12vec_baseline")


def with_other_levels(names):
    """names, each vector kernel followed by its bodies for the other processor levels."""
    out, seen = [], set()
    for name in names:
        level = next((level for level in LEVELS if level in name), None)
        siblings = [name.replace(level, other) for other in LEVELS] if level else [name]
        for sibling in [name] + siblings:
            if sibling not in seen:
                seen.add(sibling)
                out.append(sibling)
    return out


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/release/bench/bench_instance"
    symbols = code_symbols(program)
    name = os.path.basename(program)
    with tempfile.TemporaryDirectory() as work:
        profile = os.path.join(work, "callgrind.out")
        run_callgrind(program, profile)
        start = names_of(addresses_run(sorted(glob.glob(profile + ".1-*")), name), symbols)
        instance = names_of(addresses_run(sorted(glob.glob(profile + ".2-*")), name), symbols)
    instance = with_other_levels(instance)
    listed = set(instance)
    names = instance + [name for name in with_other_levels(start) if name not in listed]
    with open(OUTPUT, "w", encoding="utf-8") as out:
        out.write("\n".join(names) + "\n")
    print(f"{OUTPUT}: {len(instance)} functions after the start, {len(names)} in all")


if __name__ == "__main__":
    main()
