"""The independent reader's share of the curve benchmark: loads a drawing
with ezdxf and flattens every SPLINE and ELLIPSE of model space within LIMIT
mm, timed from inside so that the interpreter's start is left out. The time
is the process's CPU time, as the benchmark takes the conversion's: on a
shared machine the elapsed time says more of the neighbours than of either.

  /usr/bin/python3 bench/ezdxf_flatten.py DRAWING LIMIT

Prints "SECONDS CURVES POINTS" on one line. Exit 3 when ezdxf is missing.
"""
import sys
import time

try:
    import ezdxf
except ImportError:
    print("ezdxf is missing", file=sys.stderr)
    sys.exit(3)


def main():
    drawing, limit = sys.argv[1], float(sys.argv[2])
    start = time.process_time()
    doc = ezdxf.readfile(drawing)
    curves = points = 0
    for e in doc.modelspace().query("SPLINE ELLIPSE"):
        points += sum(1 for _ in e.flattening(limit))
        curves += 1
    print(f"{time.process_time() - start:.6f} {curves} {points}")


main()
