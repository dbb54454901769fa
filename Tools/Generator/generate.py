#!/usr/bin/env python3
"""Generates the C++ classes of the framework's libraries from their descriptions.

Each description file Descriptions/<Name>.txt of a library produces the pair
Generated/<Name>.h and Generated/<Name>.cpp beside it, and a pair named after the class
for each class that goes into a file of its own (see data_classes.py, the "files"
option of a family). The generated files are committed;
run the generator after changing a description:

    python3 Tools/Generator/generate.py Source/Framework/Calden/Descriptions

and check that the committed files match their descriptions (what the tests do):

    python3 Tools/Generator/generate.py --check Source/Framework/Calden/Descriptions

Arguments are description files or folders of them. With a folder, the check also
reports files in Generated/ that no description produces.

Every run also produces the base data template of the data classes, from the descriptions
of every library of the repository (Source/.../Descriptions): Config/Templates/
SchemaTransform.xsl and its input Config/Templates/SchemaTypes.xml (see schema.py). The
check compares them too.

The description format is explained in descriptions.py, and each kind of class in its
own module (enumerations.py, data_classes.py).
"""

import argparse
import difflib
import os
import sys

# The generator runs from the source tree; keep byte-code caches out of it.
sys.dont_write_bytecode = True

import schema
from data_classes import DataClassKind, FamilyKind, UsesKind
from descriptions import DescriptionError, read_description
from enumerations import EnumerationKind

# Every kind of block the generator knows, by the keyword that starts its description.
# A kind has a keyword and reads a block into a model (read), and it writes the model's
# declaration for the header and its definitions for the source (declaration,
# definition); a kind may also give lines that open the header (header_preamble, given
# its classes). A model carries name, kind, comment, header_includes and source_includes;
# one whose produces_code is False (a family of options) only steers the classes after it.
# A model may also carry output_stem, the name of the pair of files it goes to (None or
# missing: the description's own), and uses, the names of the classes it refers to, whose
# headers its source includes when they go to another pair (of its own description or of
# another description in the same folder).
KINDS = {kind.keyword: kind for kind in (EnumerationKind(), FamilyKind(), DataClassKind(), UsesKind())}
UsesKind.reader = staticmethod(lambda path: read_description(path, KINDS))

DESCRIPTION_SUFFIX = ".txt"

# The repository this generator belongs to: two folders above Tools/Generator.
REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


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


def sorted_includes(classes, attribute, extra=()):
    includes = {include for cls in classes for include in getattr(cls, attribute)} | set(extra)
    system = sorted(include for include in includes if include.startswith("<"))
    local = sorted(include for include in includes if include.startswith('"'))
    return [group for group in ([f"#include {i}" for i in system], [f"#include {i}" for i in local]) if group]


def generated_note(job):
    return [
        f"// Generated from {job.source_label} by Tools/Generator/generate.py: change the",
        "// description and run the generator again rather than editing this file.",
    ]


def code_classes(description):
    return [cls for cls in description.classes if getattr(cls, "produces_code", True)]


def header_preambles(classes):
    kinds = []
    for cls in classes:
        if cls.kind not in kinds and hasattr(cls.kind, "header_preamble"):
            kinds.append(cls.kind)
    return [kind.header_preamble([cls for cls in classes if cls.kind is kind]) for kind in kinds]


def output_groups(job, description):
    """The pairs of files of a description: (stem, classes), the description's own first."""
    groups = {}
    for cls in code_classes(description):
        groups.setdefault(getattr(cls, "output_stem", None) or job.stem, []).append(cls)
    return sorted(groups.items(), key=lambda group: group[0] != job.stem)


def class_homes(job, descriptions):
    """The pair of files of each class described beside the job's description, so that a
    class may use one described in another file of the same library."""
    folder = os.path.dirname(os.path.abspath(job.description_path))
    homes = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(DESCRIPTION_SUFFIX):
            stem = os.path.splitext(name)[0]
            for cls in code_classes(descriptions(os.path.join(folder, name))):
                homes.setdefault(cls.name, getattr(cls, "output_stem", None) or stem)
    return homes


def used_headers(stem, classes, homes):
    """The headers of the other pairs that hold classes which these classes use."""
    used = {homes[name] for cls in classes for name in getattr(cls, "uses", ()) if name in homes}
    return {f'"{other}.h"' for other in used if other != stem}


def render_header(job, comment, classes):
    lines = [f"// {text}".rstrip() for text in comment]
    if lines:
        lines.append("//")
    lines += generated_note(job)
    lines += ["#pragma once", ""]
    for group in sorted_includes(classes, "header_includes"):
        lines += group + [""]
    text = "\n".join(lines) + "\n"
    text += "".join(preamble + "\n" for preamble in header_preambles(classes))
    text += "\n\n".join(cls.kind.declaration(cls) for cls in classes)
    return text + "\n"


def render_source(job, stem, classes, extra_includes):
    lines = generated_note(job)
    lines += [f'#include "{stem}.h"', ""]
    for group in sorted_includes(classes, "source_includes", extra_includes):
        lines += group + [""]
    text = "\n".join(lines) + "\n"
    text += "\n\n".join(cls.kind.definition(cls) for cls in classes)
    return text + "\n"


class Output:
    """One generated file: where it goes, its text and what produces it."""

    def __init__(self, path, text, label):
        self.path = os.path.abspath(path)
        self.text = text
        self.label = label


class Descriptions:
    """Reads each description file once."""

    def __init__(self):
        self.read = {}

    def __call__(self, path):
        path = os.path.abspath(path)
        if path not in self.read:
            self.read[path] = read_description(path, KINDS)
        return self.read[path]


def render(job, descriptions):
    """The generated files of one job."""
    description = descriptions(job.description_path)
    groups = output_groups(job, description)
    homes = class_homes(job, descriptions)
    outputs = []
    for stem, classes in groups:
        # The description's comment opens its own pair; a class of its own has its comment.
        comment = description.comment if stem == job.stem else []
        header = render_header(job, comment, classes)
        source = render_source(job, stem, classes, used_headers(stem, classes, homes))
        outputs += [Output(os.path.join(job.output_dir, f"{stem}.h"), header, job.source_label),
                    Output(os.path.join(job.output_dir, f"{stem}.cpp"), source, job.source_label)]
    return outputs


def repository_descriptions(root):
    """Every description file of the libraries under root/Source, in a fixed order."""
    paths = []
    for folder, subfolders, names in os.walk(os.path.join(root, "Source")):
        subfolders.sort()
        if os.path.basename(folder) == "Descriptions":
            paths += [os.path.join(folder, name) for name in sorted(names) if name.endswith(DESCRIPTION_SUFFIX)]
    return paths


def render_schema(root, descriptions):
    """The base data template and its input, from the data classes of every library."""
    labelled = []
    for path in repository_descriptions(root):
        label = os.path.relpath(path, root).replace(os.sep, "/")
        labelled += [(label, cls) for cls in schema.data_classes(descriptions(path))]
    folder = os.path.join(root, *schema.TEMPLATE_FOLDER)
    label = "the data class descriptions"
    return [
        Output(os.path.join(folder, schema.STYLESHEET), schema.STYLESHEET_TEXT, label),
        Output(os.path.join(folder, schema.INPUT), schema.render_input(labelled), label),
    ]


def render_all(jobs, root):
    descriptions = Descriptions()
    outputs = []
    for job in jobs:
        outputs += render(job, descriptions)
    return outputs + render_schema(root, descriptions)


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


def generate(outputs, complete_dirs):
    for output in outputs:
        os.makedirs(os.path.dirname(output.path), exist_ok=True)
        if read_text(output.path) != output.text:
            write_text(output.path, output.text)
            print(f"wrote {output.path}")
    produced = {output.path for output in outputs}
    for path in unproduced_files(complete_dirs, produced):
        print(f"warning: {path} is produced by no description; remove it if it is stale", file=sys.stderr)
    return 0


def check(outputs, complete_dirs):
    """Compares what the descriptions produce with the committed files; changes nothing."""
    problems = []
    for output in outputs:
        committed = read_text(output.path)
        if committed is None:
            problems.append(f"{output.path} is missing; {output.label} produces it")
        elif committed != output.text:
            problems.append(f"{output.path} is stale: it differs from what {output.label} produces")
            show_difference(output.path, committed, output.text)
    produced = {output.path for output in outputs}
    for path in unproduced_files(complete_dirs, produced):
        problems.append(f"{path} is produced by no description")
    if problems:
        print("", file=sys.stderr)
        for problem in problems:
            print(f"error: {problem}", file=sys.stderr)
        print("Run Tools/Generator/generate.py on the descriptions and commit the result.", file=sys.stderr)
        return 1
    print(f"{len(outputs)} generated files match their descriptions")
    return 0


def show_difference(path, committed, fresh, limit=40):
    diff = list(difflib.unified_diff(committed.splitlines(), fresh.splitlines(),
                                     f"{path} (committed)", f"{path} (generated)", lineterm=""))
    for line in diff[:limit]:
        print(line, file=sys.stderr)
    if len(diff) > limit:
        print(f"... {len(diff) - limit} more lines of difference", file=sys.stderr)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("descriptions", nargs="+", help="description files, or folders of them")
    parser.add_argument("--check", action="store_true",
                        help="change nothing; fail when a committed file differs from what its description produces")
    parser.add_argument("--output", help="folder for the generated files (default: Generated/ beside Descriptions/)")
    parser.add_argument("--root", default=REPOSITORY,
                        help="the repository whose descriptions make the base data template (default: this one)")
    arguments = parser.parse_args(argv)
    try:
        jobs, complete_dirs = collect_jobs(arguments.descriptions, arguments.output)
        outputs = render_all(jobs, arguments.root)
        return check(outputs, complete_dirs) if arguments.check else generate(outputs, complete_dirs)
    except DescriptionError as error:
        print(f"error: {error}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
