# Checks a drawing converted with the rest of it kept against its source:
#   kept_check.py <source> <output> <report.json>
# Prints one line per fault and then "DONE <converted polylines> <new entities>".
# - ezdxf reads the output strictly wherever it reads the source so, and its
#   audit finds no error and fixes nothing in the output that it does not in
#   the source;
# - outside the replaced polylines every line is the source's (line ends
#   apart), but for the value of $HANDSEED;
# - each replaced POLYLINE (to its SEQEND) or LWPOLYLINE, and each replaced
#   SPLINE or ELLIPSE, became the new LINE, ARC and CIRCLE entities the
#   report counts, whose handles are new, unique and below the new $HANDSEED;
# - where the report says each path was written as one polyline: each
#   converted POLYLINE or LWPOLYLINE is still there with its handle and only
#   its vertices changed, each curve became one new polyline, and as many
#   polylines changed or came as the report counts paths.
import difflib
import json
import re
import sys

import ezdxf
from ezdxf import recover


def lines_of(path):
    with open(path, "rb") as f:
        data = f.read().decode("latin-1")
    return data.replace("\r\n", "\n").replace("\r", "\n").split("\n")


def entities(lines):
    """Group pairs as (start line, [(code, value)...]) per code 0 pair."""
    out, cur = [], None
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1]
        if code == "0":
            cur = (i, [(code, value)])
            out.append(cur)
        elif cur is not None:
            cur[1].append((code, value))
    return out


# An entity of a polyline or curve, or of what replaced it, as audit messages name it:
# a finding on it is the same finding on the entities in its place.
PATH_ENTITY = re.compile(r"\b(POLYLINE|LWPOLYLINE|VERTEX|SEQEND|SPLINE|ELLIPSE|LINE|ARC|CIRCLE)\(#[0-9A-Fa-f]+\)")


def findings(auditor):
    """What an audit found and fixed, each as (code, message)."""
    return {(int(e.code), PATH_ENTITY.sub("<path entity>", e.message)) for e in auditor.errors + auditor.fixes}


def read(path):
    try:
        return True, findings(ezdxf.readfile(path).audit())
    except Exception:
        pass
    try:
        doc, _ = recover.readfile(path)
        return False, findings(doc.audit())
    except Exception:
        return False, None


def value_of(pairs, code):
    return next((v for c, v in pairs if c == code), None)


def header_seed(ents):
    for _, pairs in ents:
        for k, (c, v) in enumerate(pairs):
            if c == "9" and v == "$HANDSEED" and k + 1 < len(pairs):
                return int(pairs[k + 1][1], 16)
    return None


POLYLINE_PARTS = ("POLYLINE", "VERTEX", "SEQEND", "LWPOLYLINE", "SPLINE", "ELLIPSE")
NEW_KINDS = ("LINE", "ARC", "CIRCLE")


def is_header(group):
    return value_of(group[1], "2") == "HEADER"


def compare(src, out, faults):
    """Aligns both; returns (replaced polylines, new entities by kind, new handles).

    Entities the same in both are kept ones; what the source holds in their
    stead must be polylines, and what the output holds, new entities."""
    sh = [g for g in src if is_header(g)]
    oh = [g for g in out if is_header(g)]
    if [[p for p in g[1] if p[0] != "5"] for g in sh] != [[p for p in g[1] if p[0] != "5"] for g in oh]:
        faults.append("the header changed besides $HANDSEED")
    src = [g for g in src if not is_header(g)]
    out = [g for g in out if not is_header(g)]
    a = [tuple(g[1]) for g in src]
    b = [tuple(g[1]) for g in out]
    converted, made, handles = 0, {k: 0 for k in NEW_KINDS}, []
    matcher = difflib.SequenceMatcher(None, a, b, autojunk=False)
    for op, i1, i2, j1, j2 in matcher.get_opcodes():
        if op == "equal":
            continue
        for g in src[i1:i2]:
            kind = g[1][0][1]
            if kind not in POLYLINE_PARTS:
                faults.append("source line %d (%s) is not in the output" % (g[0] + 1, kind))
            elif kind in ("POLYLINE", "LWPOLYLINE", "SPLINE", "ELLIPSE"):
                converted += 1
        for g in out[j1:j2]:
            kind = g[1][0][1]
            if kind not in NEW_KINDS:
                faults.append("output line %d (%s) is not in the source" % (g[0] + 1, kind))
                continue
            made[kind] += 1
            handles.append(value_of(g[1], "5"))
    return converted, made, handles


def units(groups):
    """Each POLYLINE (with its VERTEX groups) or LWPOLYLINE: (kind, handle, own pairs, vertex pairs)."""
    out, cur = [], None
    for _, pairs in groups:
        kind = pairs[0][1]
        if kind in ("POLYLINE", "LWPOLYLINE"):
            cur = [kind, value_of(pairs, "5"), pairs, []]
            out.append(cur)
            if kind == "LWPOLYLINE":
                cur[2] = [p for p in pairs if p[0] not in ("10", "20", "40", "41", "42", "90", "91")]
                cur[3] = [p for p in pairs if p[0] in ("10", "20", "40", "41", "42")]
                cur = None
        elif kind == "VERTEX" and cur is not None:
            cur[3] += [p for p in pairs if p[0] in ("10", "20", "40", "41", "42")]
        else:
            cur = None
    return out


def compare_paths(src, out, faults):
    """Polylines converted in place and new ones; returns (converted, polylines out, new handles,
    polylines rewritten byte for byte as they were: a straight one stays so, and may count either way)."""
    a = [tuple(g[1]) for g in src if not is_header(g)]
    b = [tuple(g[1]) for g in out if not is_header(g)]
    srcs, outs = [g for g in src if not is_header(g)], [g for g in out if not is_header(g)]
    for op, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
        if op == "equal":
            continue
        for g in srcs[i1:i2]:
            if g[1][0][1] not in POLYLINE_PARTS:
                faults.append("source line %d (%s) is not in the output" % (g[0] + 1, g[1][0][1]))
        for g in outs[j1:j2]:
            if g[1][0][1] not in ("POLYLINE", "LWPOLYLINE", "VERTEX", "SEQEND"):
                faults.append("output line %d (%s) is not in the source" % (g[0] + 1, g[1][0][1]))
    su, ou = units(src), units(out)
    by_handle = {u[1]: u for u in su if u[1] is not None}
    converted, made, same, old = 0, 0, 0, {value_of(g[1], "5") for g in srcs} - {None}
    for k, u in enumerate(ou):
        was = by_handle.get(u[1]) if u[1] is not None else (su[k] if k < len(su) else None)
        if was is None:
            made += 1  # a curve's new polyline
            continue
        if was[0] != u[0]:
            faults.append("polyline %s changed its kind" % u[1])
        if was[3] != u[3]:
            converted += 1
            made += 1
        else:
            same += 1
    curves = sum(1 for g in src if g[1][0][1] in ("SPLINE", "ELLIPSE")) - sum(
        1 for g in out if g[1][0][1] in ("SPLINE", "ELLIPSE"))
    new = [value_of(g[1], "5") for g in outs if value_of(g[1], "5") not in old]
    return converted + curves, made, [h for h in new if h is not None], same


def main(source, output, report):
    faults = []
    src_strict, src_errors = read(source)
    out_strict, out_errors = read(output)
    if src_strict and not out_strict:
        faults.append("the strict reader refuses the output")
    if src_errors is not None and out_errors is None:
        faults.append("ezdxf cannot read the output")
    elif src_errors is not None:
        for code, message in sorted(out_errors - src_errors):
            faults.append("audit of the output only: %d %s" % (code, message))
    src, out = entities(lines_of(source)), entities(lines_of(output))
    drawing = json.load(open(report))["drawings"][0]
    if drawing.get("asPolylines"):
        converted, polylines, handles, same = compare_paths(src, out, faults)
        paths = drawing["totals"]["pathPolylines"]
        listed = len(drawing["polylines"]) + len(drawing.get("curves", []))
        # Those rewritten as they were count as the report counts them.
        converted += max(0, min(same, listed - converted))
        polylines += max(0, min(same, paths - polylines))
        made, said = {"POLYLINE": polylines}, {"POLYLINE": paths}
    else:
        converted, made, handles = compare(src, out, faults)
        said = None
    if said is None:
        said = dict(drawing["totals"]["fromPolylines"])
        for kind in drawing["totals"].get("fromCurves", {}).values():
            for k, n in kind["entitiesOut"].items():
                said[k] += n
    if made != said:
        faults.append("new entities %s, the report says %s" % (made, said))
    listed = len(drawing["polylines"]) + len(drawing.get("curves", []))
    if converted != listed:
        faults.append("%d polylines and curves replaced, the report says %d" % (converted, listed))
    seed = header_seed(out)
    old = {value_of(g[1], "5") for g in src if not is_header(g)} - {None}
    given = [h for h in handles if h is not None]
    if given:
        if len(set(given)) != len(given):
            faults.append("new handles repeat")
        if old & set(given):
            faults.append("a new handle is an old one")
        if seed is None or max(int(h, 16) for h in given) >= seed:
            faults.append("a new handle is not below $HANDSEED")
    for f in faults:
        print(f)
    print("DONE", converted, sum(made.values()))


if __name__ == "__main__":
    main(*sys.argv[1:4])
