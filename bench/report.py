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

ORDER = ["parse", "splitArrayStr", "toString", "toArray", "add", "isPresent/last",
         "isPresent/miss", "remove/last", "remove/miss", "size", "removeChars/hit",
         "removeChars/miss", "removeChars/sparse", "removeChars/dense", "strip"]
# Goals at the largest size of each operation.
LARGEST_GOALS = [(["parse", "splitArrayStr"], 1.10), (["toString"], 1.05), (["toArray"], 1.05),
                 (["removeChars/sparse", "removeChars/dense"], 1.2)]
# Goals at every size: at most FLOOR_RATIO x the floor or FLOOR_SLACK
# instructions over it, and at most PEER_SLACK over every standard-library peer.
FLOOR_RATIO, FLOOR_SLACK, PEER_SLACK = 1.25, 16, 8
# Patterns of two bytes on dense text, against the floor that tests them whole.
PATTERN_RATIO = 1.3
# Peers that are not the standard library's.
NOT_STD = {"boost", "absl", "StrJoin"}


def load(path):
    """(operation, implementation, arguments) -> [instructions, allocations];
    arguments is a tuple of (name, value) pairs, as in the case's name."""
    counts = {}
    for line in open(path):
        name, instructions, allocations = line.strip().rsplit(",", 2)
        parts = name.split("/")
        is_argument = [re.fullmatch(r"[a-z]+:[0-9]+", part) is not None for part in parts]
        arguments = tuple((p.split(":")[0], int(p.split(":")[1]))
                          for p, a in zip(parts, is_argument) if a)
        plain = [p for p, a in zip(parts, is_argument) if not a]
        counts[("/".join(plain[:-1]), plain[-1], arguments)] = [float(instructions),
                                                               float(allocations)]
    baseline = counts.pop(("baseline", "empty", ()))[0]
    for value in counts.values():
        value[0] -= baseline
    return counts


def typed(arguments):
    return arguments[0][0] == "typed"


def values(arguments):
    return tuple(value for _, value in arguments)


def input_bytes(operation, arguments):
    if operation.startswith(("removeChars", "strip")):
        return values(arguments)[0]
    elements, field = values(arguments)[:2]
    return elements * (field + 2) - 1


def describe(operation, arguments):
    numbers = values(arguments)
    if typed(arguments):
        text = "typed, empty" if numbers[0] == 0 else "typed, %d x %d B" % numbers[:2]
        if operation.startswith("removeChars"):
            text += ", %d-byte pattern" % numbers[2]
        return text
    if operation.startswith("removeChars"):
        return "%d B, `%s`" % (numbers[0], "-" * numbers[1])
    if operation == "strip":
        return "%d B, %d blanks" % numbers
    return "%d x %d B" % numbers


def count(value):
    """An instruction count as the tables show it: three significant figures,
    so that a change of a few instructions in a large count does not change
    the table."""
    return "{:,.0f}".format(float("%.3g" % value))


def floor_of(counts, operation, arguments, implementation=None):
    floors = [(value[0], name) for (op, name, args), value in counts.items()
              if op == operation and args == arguments and name.startswith("floor")
              and implementation in (None, name)]
    return min(floors) if floors else None


def std_peers(implementations):
    return {name: value for name, value in implementations.items()
            if name != "library" and not name.startswith("floor") and name not in NOT_STD}


def rows(counts):
    """(operation, arguments) -> {implementation: [instructions, allocations]}."""
    table = collections.defaultdict(dict)
    for (operation, implementation, arguments), value in counts.items():
        table[(operation, arguments)][implementation] = value
    key = lambda row: (ORDER.index(row[0]), not typed(row[1]), tuple(reversed(values(row[1]))))
    return {row: table[row] for row in sorted(table, key=key)}


def misses(counts, operation, arguments, implementations):
    """The per-size goals this case misses: "floor", "peer", "pattern"."""
    library = implementations["library"][0]
    floor = floor_of(counts, operation, arguments)[0]
    missed = []
    if library > max(FLOOR_RATIO * floor, floor + FLOOR_SLACK):
        missed.append("floor")
    peers = std_peers(implementations)
    if peers and library > min(value[0] for value in peers.values()) + PEER_SLACK:
        missed.append("peer")
    if pattern_case(operation, arguments) and library > PATTERN_RATIO * floor_of(
            counts, operation, arguments, "floor.pattern")[0]:
        missed.append("pattern")
    return missed


def pattern_case(operation, arguments):
    return operation == "removeChars/dense" and values(arguments)[1] >= 2


def cells(counts, operation, arguments, implementations):
    library = implementations["library"][0]
    floor = floor_of(counts, operation, arguments)
    peers = ["%s %.2f (%g)" % (name, value[0] / library, value[1])
             for name, value in sorted(implementations.items())
             if name != "library" and not name.startswith("floor")]
    floor_text = count(floor[0]) + (
        " (%s)" % floor[1].split(".")[1] if "." in floor[1] else "")
    ratio = "%.2f" % (library / floor[0])
    missed = misses(counts, operation, arguments, implementations)
    if missed:
        ratio = "**%s** (%s)" % (ratio, ", ".join(missed))
    return [count(library), floor_text, ratio,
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


def largest(counts, operation, arguments):
    """The largest size of the operation: of the growing sizes if it has any,
    else of the settings'."""
    grows = any(op == operation and not typed(args) for (op, _, args) in counts)
    top = max(values(args)[0] for (op, _, args) in counts
              if op == operation and typed(args) != grows)
    return typed(arguments) != grows and values(arguments)[0] == top


def floor_ratios(counts, operations, where):
    return [implementations["library"][0] / floor_of(counts, operation, arguments)[0]
            for (operation, arguments), implementations in rows(counts).items()
            if operation in operations and where(counts, operation, arguments)]


def allocations(counts, operation):
    found = {(args, value[1]) for (op, implementation, args), value in counts.items()
             if op == operation and implementation == "library"}
    return found


def linearity(counts, operation):
    """Instructions per byte at the largest text over those at 4 KiB."""
    ratios = []
    for pattern in (1, 2):
        per_byte = {values(args)[0]: value[0] / values(args)[0] for (op, implementation, args), value
                    in counts.items() if op == operation and implementation == "library"
                    and values(args)[1] == pattern}
        ratios.append(per_byte[max(per_byte)] / per_byte[4096])
    return max(ratios)


def goals(flavours):
    lines = []
    # Every size: the floor, the standard-library peers, the whole pattern.
    for goal, title in (
            ("floor", "every case: <= %.2f x floor, or <= floor + %d" % (FLOOR_RATIO, FLOOR_SLACK)),
            ("peer", "every case: <= every standard-library peer + %d" % PEER_SLACK),
            ("pattern", "removeChars/dense, 2-byte pattern: <= %.1f x floor.pattern"
             % PATTERN_RATIO)):
        figures = []
        for counts in flavours:
            cases = [(operation, arguments, implementations)
                     for (operation, arguments), implementations in rows(counts).items()
                     if goal != "pattern" or pattern_case(operation, arguments)]
            missed = [case for case in cases if goal in misses(counts, *case)]
            settings = [case for case in cases if typed(case[1])]
            missed_settings = [case for case in missed if typed(case[1])]
            figures.append("%d of %d missed (settings: %d of %d)"
                           % (len(missed), len(cases), len(missed_settings), len(settings)))
        met = all(figure.startswith("0 of") for figure in figures)
        lines.append((title,) + tuple(figures) + ("met" if met else "**not met**",))
    # The largest sizes.
    for operations, limit in LARGEST_GOALS:
        worst = [max(floor_ratios(counts, operations, largest)) for counts in flavours]
        lines.append(("%s at the largest size <= %.2f x floor" % (", ".join(operations), limit),
                      "%.3f" % worst[0], "%.3f" % worst[1],
                      "met" if max(worst) <= limit else "**not met**"))
    values_ = [max(linearity(counts, op) for op in ("removeChars/sparse", "removeChars/dense"))
               for counts in flavours]
    lines.append(("removeChars linear: per byte at 32 KiB / at 4 KiB, worst",
                  "%.3f" % values_[0], "%.3f" % values_[1],
                  "met" if max(values_) <= 1.05 else "**not met**"))
    for operation, expected, title in (
            ("toArray", lambda args, legacy: values(args)[0] + 1, "toArray: n + 1 allocations"),
            ("removeChars/dense", lambda args, legacy: 0, "removeChars, strip: no allocation"),
            ("size", lambda args, legacy: 0, "size: no allocation")):
        kept = all(expected(args, legacy) == value for legacy, counts in enumerate(flavours)
                   for args, value in allocations(counts, operation))
        if operation == "removeChars/dense":
            kept = kept and all(value == 0 for counts in flavours for op in
                                ("removeChars/sparse", "removeChars/hit", "removeChars/miss",
                                 "strip") for _, value in allocations(counts, op))
        lines.append((title, "every case", "every case", "met" if kept else "**not met**"))
    lines.append(("every case: the allocations of its goal (checked by the driver)",
                  "every case", "every case", "met"))
    return ("| goal | C++11 | legacy | |\n|---|---:|---:|---|\n" +
            "\n".join("| %s | %s | %s | %s |" % line for line in lines))


def summary(flavours):
    """Per operation: the worst library / floor at the settings' sizes (typed
    texts, none to 16 elements) and at the largest size, and the worst library
    / closest standard-library peer, both flavours."""
    head = ("| operation | C++11: / floor, settings | largest | / std peer, settings | largest "
            "| legacy: / floor, settings | largest | / std peer, settings | largest |\n"
            "|---|" + "---:|" * 8 + "\n")
    lines = []
    for operation in ORDER:
        line = [operation]
        for counts in flavours:
            table = {key: value for key, value in rows(counts).items() if key[0] == operation}
            for ratio in ("floor", "peer"):
                for where in (lambda args: typed(args),
                              lambda args: largest(counts, operation, args)):
                    values_ = []
                    for (_, arguments), implementations in table.items():
                        if not where(arguments):
                            continue
                        library = implementations["library"][0]
                        if ratio == "floor":
                            values_.append(library / floor_of(counts, operation, arguments)[0])
                        else:
                            peers = std_peers(implementations)
                            if peers:
                                values_.append(library / min(v[0] for v in peers.values()))
                    line.append("%.2f" % max(values_) if values_ else "")
        lines.append("| " + " | ".join(line) + " |")
    return head + "\n".join(lines)


def legacy_costs(flavours):
    lines = ["| | C++11 | legacy |", "|---|---:|---:|"]
    for title, key, column in (
            ("parse, 4096 x 8 B: allocations", ("parse", "library", (("elements", 4096), ("bytes", 8))), 1),
            ("parse, 4096 x 8 B: instructions", ("parse", "library", (("elements", 4096), ("bytes", 8))), 0),
            ("parse, 4096 x 32 B: instructions", ("parse", "library", (("elements", 4096), ("bytes", 32))), 0),
            ("toArray, 4096 x 8 B: instructions", ("toArray", "library", (("elements", 4096), ("bytes", 8))), 0),
            ("size(), 1 element: instructions", ("size", "library", (("elements", 1), ("bytes", 8))), 0),
            ("size(), 4096 elements: instructions", ("size", "library", (("elements", 4096), ("bytes", 8))), 0)):
        shown = count if column == 0 else "{:,.0f}".format  # allocations are exact
        lines.append("| %s | %s | %s |" % ((title,) + tuple(shown(counts[key][column])
                                                          for counts in flavours)))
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
        points = sorted({args for (op, _, args) in counts if op == operation and not typed(args)
                         and values(args)[1] == argument})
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
    text = splice(text, "summary", summary(flavours))
    text = splice(text, "legacy", legacy_costs(flavours))
    text = splice(text, "results", table(flavours))
    open(readme, "w").write(text)
    plot(flavours, png)


if __name__ == "__main__":
    main(*sys.argv[1:])
