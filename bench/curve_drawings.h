// A drawing of cubic SPLINE entities generated in memory: the outlines of a
// dragon-like figure, repeated across the sheet, as ASCII DXF text with
// CR LF line ends that an independent reader accepts.
#pragma once

#include <string>

namespace arkivo::bench {

struct CurveDrawing {
    std::string text;
    int splines = 0;
};

// `count` splines of 8 to 20 points each, the same for the same count: six
// in ten closed (scales and body outlines, periodic), three open (spines and
// whiskers, clamped), one through fit points alone.
CurveDrawing dragonSplines(int count);

}  // namespace arkivo::bench
