"""Turns the callgrind counts of both flavours into bench/README.md's tables
and the plot (bench/run.sh runs it; the standard library and gnuplot only).

  report.py CXX11_CSV LEGACY_CSV MACHINE_TXT README PNG

Each CSV line is "case,instructions,allocations" per iteration, as
bench/count.sh prints it; baseline/empty (the cost of the call that runs a
case) is taken off every count."""

import collections
import re
import shutil
import subprocess
import sys
import tempfile

ORDER = ["parse", "splitArrayStr", "toString", "toArray", "isPresent/last", "isPresent/miss",
         "remove/last", "remove/miss", "size", "removeChars/sparse", "removeChars/dense", "strip"]
GOALS = {"parse": 1.10, "splitArrayStr": 1.10, "toString": 1.05, "toArray": 1.05,
         "removeChars/sparse": 1.2, "removeChars/dense": 1.2}


def load(path):
    counts = {}
    for line in open(path):
        name, instructions, allocations = line.strip().rsplit(",", 2)
        parts = name.split("/")
        is_argument = [re.fullmatch(r"[a-z]+:[0-9]+", part) is not None for part in parts]
        arguments = tuple(int(p.split(":")[1]) for p, a in zip(parts, is_argument) if a)
        plain = [p for p, a in zip(parts, is_argument) if not a]
        counts[("/".join(plain[:-1]), plain[-1], arguments)] = [float(instructions),
                                                               float(allocations)]
    baseline = counts.pop(("baseline", "empty", ()))[0]
    for value in counts.values():
        value[0] -= baseline
    return counts


def input_bytes(operation, arguments):
    if operation.startswith(("removeChars", "strip")):
        return arguments[0]
    elements, field = arguments
    return elements * (field + 2) - 1


def describe(operation, arguments):
    if operation.startswith("removeChars"):
        return "%d B, `%s`" % (arguments[0], "-" * arguments[1])
    if operation == "strip":
        return "%d B, %d blanks" % arguments
    return "%d x %d B" % arguments


def floor_of(counts, operation, arguments):
    floors = [(value[0], implementation) for (op, implementation, args), value in counts.items()
              if op == operation and args == arguments and implementation.startswith("floor")]
    return min(floors) if floors else None


def rows(counts):
    """(operation, arguments) -> {implementation: [instructions, allocations]}."""
    table = collections.defaultdict(dict)
    for (operation, implementation, arguments), value in counts.items():
        table[(operation, arguments)][implementation] = value
    key = lambda row: (ORDER.index(row[0]), tuple(reversed(row[1])))
    return {row: table[row] for row in sorted(table, key=key)}


def cells(counts, operation, arguments, implementations):
    library = implementations["library"][0]
    floor = floor_of(counts, operation, arguments)
    peers = ["%s %.2f (%g)" % (name, value[0] / library, value[1])
             for name, value in sorted(implementations.items())
             if name != "library" and not name.startswith("floor")]
    floor_text = "" if floor is None else "{:,.0f}".format(floor[0]) + (
        " (%s)" % floor[1].split(".")[1] if "." in floor[1] else "")
    ratio = "" if floor is None else "%.3f" % (library / floor[0])
    return ["{:,.0f}".format(library), floor_text, ratio,
            "%g" % implementations["library"][1], "; ".join(peers)]


def table(flavours):
    head = ("| operation | input | C++11 library | floor | library / floor | allocs "
            "| peer / library (allocs) | legacy library | floor | library / floor | allocs "
            "| peer / library (allocs) |\n|---|---|" + "---:|" * 4 + "---|" + "---:|" * 4 + "---|\n")
    lines = []
    both = [rows(counts) for counts in flavours]
    for (operation, arguments), implementations in both[0].items():
        line = [operation, describe(operation, arguments)]
        for counts, flavour_rows in zip(flavours, both):
            line += cells(counts, operation, arguments, flavour_rows[(operation, arguments)])
        lines.append("| " + " | ".join(line) + " |")
    return head + "\n".join(lines)


def worst(counts, operations, measure, largest=False):
    values = []
    top = {op: max(args[0] for (o, _, args) in counts if o == op) for op in operations}
    for (operation, arguments), implementations in rows(counts).items():
        if operation in operations and (not largest or arguments[0] == top[operation]):
            values += measure(counts, operation, arguments, implementations)
    return max(values)


def floor_ratio(counts, operation, arguments, implementations):
    return [implementations["library"][0] / floor_of(counts, operation, arguments)[0]]


def peer_ratio(counts, operation, arguments, implementations):
    library = implementations["library"][0]
    return [library / value[0] for name, value in implementations.items()
            if name != "library" and not name.startswith("floor")]


def allocations(counts, operation):
    found = {(args, value[1]) for (op, implementation, args), value in counts.items()
             if op == operation and implementation == "library"}
    return found


def linearity(counts, operation):
    """Instructions per byte at the largest text over those at 4 KiB."""
    ratios = []
    for pattern in (1, 2):
        per_byte = {args[0]: value[0] / args[0] for (op, implementation, args), value
                    in counts.items() if op == operation and implementation == "library"
                    and args[1] == pattern}
        ratios.append(per_byte[max(per_byte)] / per_byte[4096])
    return max(ratios)


def goals(flavours):
    def verdict(measure, operations, limit):
        values = [worst(counts, operations, measure, largest) for counts in flavours
                  for largest in (False, True)]
        figures = "%.3f (%.3f) | %.3f (%.3f)" % tuple(values)
        return figures, "met" if max(values) <= limit else "**not met**"

    lines = []
    for operations, title in ((["parse", "splitArrayStr"], "parse, splitArrayStr <= 1.10 x floor"),
                              (["toString"], "toString <= 1.05 x floor"),
                              (["toArray"], "toArray <= 1.05 x floor"),
                              (["removeChars/sparse", "removeChars/dense"],
                               "removeChars <= 1.2 x floor")):
        lines.append((title,) + verdict(floor_ratio, operations, GOALS[operations[0]]))
    lines.append(("parse below every peer: library / closest peer",) +
                 verdict(peer_ratio, ["parse"], 0.999))
    values = [max(linearity(counts, op) for op in ("removeChars/sparse", "removeChars/dense"))
              for counts in flavours]
    lines.append(("removeChars linear: per byte at 32 KiB / at 4 KiB, worst",
                  "%.3f | %.3f" % tuple(values), "met" if max(values) <= 1.05 else "**not met**"))
    for operation, expected, title in (
            ("toString", lambda args, legacy: 1 if legacy or input_bytes("toString", args) > 15
             else 0, "toString: one allocation (none when the text fits the string)"),
            ("toArray", lambda args, legacy: args[0] + 1, "toArray: n + 1 allocations"),
            ("removeChars/dense", lambda args, legacy: 0, "removeChars, strip: no allocation"),
            ("parse", lambda args, legacy: args[0] * (1 + (legacy or args[1] > 15)),
             "parse: a node per element, and a buffer per long (C++11) or non-empty (legacy) one")):
        kept = all(value == expected(args, legacy) for legacy, counts in enumerate(flavours)
                   for args, value in allocations(counts, operation))
        if operation == "removeChars/dense":
            kept = kept and all(value == 0 for counts in flavours for op in
                                ("removeChars/sparse", "strip") for _, value in
                                allocations(counts, op))
        lines.append((title, "every case | every case", "met" if kept else "**not met**"))
    return ("| goal | C++11: worst (at the largest size) | legacy: worst (at the largest size) "
            "| |\n|---|---:|---:|---|\n" + "\n".join("| %s | %s | %s |" % line for line in lines))


def legacy_costs(flavours):
    lines = ["| | C++11 | legacy |", "|---|---:|---:|"]
    for title, key, column in (
            ("parse, 4096 x 8 B: allocations", ("parse", "library", (4096, 8)), 1),
            ("parse, 4096 x 8 B: instructions", ("parse", "library", (4096, 8)), 0),
            ("parse, 4096 x 32 B: instructions", ("parse", "library", (4096, 32)), 0),
            ("toArray, 4096 x 8 B: instructions", ("toArray", "library", (4096, 8)), 0),
            ("size(), 1 element: instructions", ("size", "library", (1, 8)), 0),
            ("size(), 4096 elements: instructions", ("size", "library", (4096, 8)), 0)):
        lines.append("| %s | {:,.0f} | {:,.0f} |".format(*(counts[key][column] for counts in flavours))
                     % title)
    return "\n".join(lines)


def splice(text, name, content):
    pattern = re.compile(r"(<!-- %s:begin -->\n).*?(<!-- %s:end -->)" % (name, name), re.S)
    return pattern.sub(lambda match: match.group(1) + content + "\n" + match.group(2), text)


SERIES = [  # (flavour, operation, implementation, pattern or field bytes, title)
    (0, "parse", "library", 8, "parse, C++11"), (0, "parse", "floor", 8, "parse floor, C++11"),
    (1, "parse", "library", 8, "parse, legacy"), (1, "parse", "floor", 8, "parse floor, legacy"),
    (0, "toString", "library", 8, "toString, C++11"), (0, "toString", "floor", 8, "toString floor"),
    (0, "removeChars/dense", "library", 1, "removeChars dense"),
    (0, "removeChars/dense", "floor", 1, "its floor"),
    (0, "removeChars/sparse", "library", 1, "removeChars sparse"),
    (0, "removeChars/sparse", "floor", 1, "its floor"),
    (0, "removeChars/dense", "reference", 1, "reference model, dense"),
]


def plot(flavours, path):
    if shutil.which("gnuplot") is None:
        print("report.py: no gnuplot (apt-get install gnuplot-nox); plot not redrawn")
        return
    data = tempfile.NamedTemporaryFile("w", suffix=".dat", delete=False)
    for flavour, operation, implementation, argument, title in SERIES:
        counts = flavours[flavour]
        points = sorted({args for (op, _, args) in counts if op == operation and args[1] == argument})
        for args in points:
            value = (floor_of(counts, operation, args)[0] if implementation == "floor"
                     else counts[(operation, implementation, args)][0])
            data.write("%d %g\n" % (input_bytes(operation, args), value / input_bytes(operation, args)))
        data.write("\n\n")
    data.close()
    panel = lambda indices: ", ".join(
        "'%s' index %d with linespoints title '%s'" % (data.name, i, SERIES[i][4]) for i in indices)
    script = ("set terminal pngcairo size 1200,500 font ',10'; set output '%s';"
              "set multiplot layout 1,2; set logscale xy; set grid; set key bottom left;"
              "set xlabel 'input bytes'; set ylabel 'instructions per input byte';"
              "set title 'lists (8-byte fields)'; plot %s;"
              "set key top left; set title 'removeChars, pattern \"-\" (C++11)'; plot %s; unset multiplot"
              % (path, panel(range(6)), panel(range(6, len(SERIES)))))
    subprocess.run(["gnuplot", "-e", script], check=True)


def main(cxx11, legacy, machine, readme, png):
    flavours = [load(cxx11), load(legacy)]
    text = open(readme).read()
    text = splice(text, "machine", "```\n" + open(machine).read().strip() + "\n```")
    text = splice(text, "goals", goals(flavours))
    text = splice(text, "legacy", legacy_costs(flavours))
    text = splice(text, "results", table(flavours))
    open(readme, "w").write(text)
    plot(flavours, png)


if __name__ == "__main__":
    main(*sys.argv[1:])
