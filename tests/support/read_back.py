# Reads DXF files with ezdxf, the independent reader of the tests, and prints
# what it found, for tests/support/independent_reader.h to compare:
#   FILE <path>
#   READER strict                                  (or)
#   READER recover <errors> <fixes> <why the strict reader refused>
#   <kind> <layer> <colour> <coordinates...>       one line per model space entity
#   END
# Coordinates are printed as the shortest text that reads back as the same double.
import sys

import ezdxf
from ezdxf import recover


def coordinates(e):
    d = e.dxf
    kind = e.dxftype()
    if kind == "LINE":
        return [d.start.x, d.start.y, d.end.x, d.end.y]
    if kind == "ARC":
        return [d.center.x, d.center.y, d.radius, d.start_angle, d.end_angle]
    if kind == "CIRCLE":
        return [d.center.x, d.center.y, d.radius]
    return []


for path in sys.argv[1:]:
    print("FILE", path)
    try:
        doc = ezdxf.readfile(path)
        print("READER strict")
    except ezdxf.DXFError as why:
        doc, auditor = recover.readfile(path)
        reason = " ".join(str(why).split())
        print("READER recover", len(auditor.errors), len(auditor.fixes), reason)
    for e in doc.modelspace():
        print(e.dxftype(), e.dxf.get("layer", "-"), e.dxf.get("color", "-"),
              *[repr(v) for v in coordinates(e)])
    print("END")
