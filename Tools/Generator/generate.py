#!/usr/bin/env python3
"""Generates the C++ classes of the framework's libraries from their descriptions.

Each description file Descriptions/<Name>.txt of a library produces the pair
Generated/<Name>.h and Generated/<Name>.cpp beside it. The generated files are committed;
run the generator after changing a description:

    python3 Tools/Generator/generate.py Source/Framework/Calden/Descriptions

and check that the committed files match their descriptions (what the tests do):

    python3 Tools/Generator/generate.py --check Source/Framework/Calden/Descriptions

Arguments are description files or folders of them. With a folder, the check also
reports files in Generated/ that no description produces.

The description format is explained in descriptions.py, and each kind of class in its
own module (enumerations.py).
"""

import argparse
import difflib
import os
import sys
import tempfile

# The generator runs from the source tree; keep byte-code caches out of it.
sys.dont_write_bytecode = True

from descriptions import DescriptionError, read_description
from enumerations import EnumerationKind

# Every kind of class the generator knows, by the keyword that starts its description.
# A kind has a keyword and reads a class block into a model (read), and it writes the
# model's declaration for the header and its definitions for the source (declaration,
# definition). A model carries name, kind, comment, header_includes and source_includes.
KINDS = {kind.keyword: kind for kind in (EnumerationKind(),)}

DESCRIPTION_SUFFIX = ".txt"


class Job:
    """One description file and the folder its generated pair goes to."""

    def __init__(self, description_path, output_dir):
        self.description_path = description_path
        self.output_dir = output_dir
        self.stem = os.path.splitext(os.path.basename(description_path))[0]

    @property
    def source_label(self):
        # Named relative to the library folder, so that the output is the same on every machine.
        folder = os.path.basename(os.path.dirname(os.path.abspath(self.description_path)))
        return f"{folder}/{os.path.basename(self.description_path)}"


def default_output_dir(description_path):
    library_dir = os.path.dirname(os.path.dirname(os.path.abspath(description_path)))
    return os.path.join(library_dir, "Generated")


def collect_jobs(arguments, output_dir):
    """The jobs of the arguments, and the output folders of which every file should be produced."""
    jobs = []
    complete_dirs = set()
    for argument in arguments:
        if os.path.isdir(argument):
            paths = sorted(os.path.join(argument, name) for name in os.listdir(argument)
                           if name.endswith(DESCRIPTION_SUFFIX))
            if not paths:
                raise SystemExit(f"error: no description (*{DESCRIPTION_SUFFIX}) in {argument}")
            for path in paths:
                jobs.append(Job(path, output_dir or default_output_dir(path)))
                complete_dirs.add(os.path.abspath(jobs[-1].output_dir))
        elif os.path.isfile(argument):
            jobs.append(Job(argument, output_dir or default_output_dir(argument)))
        else:
            raise SystemExit(f"error: no such description file or folder: {argument}")
    return jobs, complete_dirs


def sorted_includes(classes, attribute):
    includes = {include for cls in classes for include in getattr(cls, attribute)}
    system = sorted(include for include in includes if include.startswith("<"))
    local = sorted(include for include in includes if include.startswith('"'))
    return [group for group in ([f"#include {i}" for i in system], [f"#include {i}" for i in local]) if group]


def generated_note(job):
    return [
        f"// Generated from {job.source_label} by Tools/Generator/generate.py: change the",
        "// description and run the generator again rather than editing this file.",
    ]


def render_header(job, description):
    lines = [f"// {text}".rstrip() for text in description.comment]
    if lines:
        lines.append("//")
    lines += generated_note(job)
    lines += ["#pragma once", ""]
    for group in sorted_includes(description.classes, "header_includes"):
        lines += group + [""]
    text = "\n".join(lines) + "\n"
    text += "\n\n".join(cls.kind.declaration(cls) for cls in description.classes)
    return text + "\n"


def render_source(job, description):
    lines = generated_note(job)
    lines += [f'#include "{job.stem}.h"', ""]
    for group in sorted_includes(description.classes, "source_includes"):
        lines += group + [""]
    text = "\n".join(lines) + "\n"
    text += "\n\n".join(cls.kind.definition(cls) for cls in description.classes)
    return text + "\n"


def render(job):
    """The generated files of one job, by file name."""
    description = read_description(job.description_path, KINDS)
    return {
        f"{job.stem}.h": render_header(job, description),
        f"{job.stem}.cpp": render_source(job, description),
    }


def read_text(path):
    try:
        with open(path, encoding="utf-8", newline="") as existing:
            return existing.read()
    except FileNotFoundError:
        return None


def write_text(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as output:
        output.write(text)


def unproduced_files(complete_dirs, produced):
    for folder in sorted(complete_dirs):
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and os.path.abspath(path) not in produced:
                yield path


def generate(jobs, complete_dirs):
    produced = set()
    for job in jobs:
        os.makedirs(job.output_dir, exist_ok=True)
        for name, text in render(job).items():
            path = os.path.join(job.output_dir, name)
            produced.add(os.path.abspath(path))
            if read_text(path) != text:
                write_text(path, text)
                print(f"wrote {path}")
    for path in unproduced_files(complete_dirs, produced):
        print(f"warning: {path} is produced by no description; remove it if it is stale", file=sys.stderr)
    return 0


def check(jobs, complete_dirs):
    """Regenerates into a temporary folder and compares with the committed files."""
    problems = []
    produced = set()
    with tempfile.TemporaryDirectory(prefix="generated-") as scratch:
        for index, job in enumerate(jobs):
            scratch_dir = os.path.join(scratch, str(index))
            os.makedirs(scratch_dir)
            for name, text in render(job).items():
                write_text(os.path.join(scratch_dir, name), text)
            for name in sorted(os.listdir(scratch_dir)):
                fresh = read_text(os.path.join(scratch_dir, name))
                committed_path = os.path.join(job.output_dir, name)
                produced.add(os.path.abspath(committed_path))
                committed = read_text(committed_path)
                if committed is None:
                    problems.append(f"{committed_path} is missing; {job.source_label} produces it")
                elif committed != fresh:
                    problems.append(f"{committed_path} is stale: it differs from what {job.source_label} produces")
                    show_difference(committed_path, committed, fresh)
    for path in unproduced_files(complete_dirs, produced):
        problems.append(f"{path} is produced by no description")
    if problems:
        print("", file=sys.stderr)
        for problem in problems:
            print(f"error: {problem}", file=sys.stderr)
        print("Run Tools/Generator/generate.py on the descriptions and commit the result.", file=sys.stderr)
        return 1
    print(f"{len(produced)} generated files match their descriptions")
    return 0


def show_difference(path, committed, fresh, limit=40):
    diff = list(difflib.unified_diff(committed.splitlines(), fresh.splitlines(),
                                     f"{path} (committed)", f"{path} (generated)", lineterm=""))
    for line in diff[:limit]:
        print(line, file=sys.stderr)
    if len(diff) > limit:
        print(f"... {len(diff) - limit} more lines of difference", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("descriptions", nargs="+", help="description files, or folders of them")
    parser.add_argument("--check", action="store_true",
                        help="change nothing; fail when a committed file differs from what its description produces")
    parser.add_argument("--output", help="folder for the generated files (default: Generated/ beside Descriptions/)")
    arguments = parser.parse_args()
    try:
        jobs, complete_dirs = collect_jobs(arguments.descriptions, arguments.output)
        return check(jobs, complete_dirs) if arguments.check else generate(jobs, complete_dirs)
    except DescriptionError as error:
        print(f"error: {error}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
