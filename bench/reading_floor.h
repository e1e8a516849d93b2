// The floor of any DXF reader: one fread into a buffer of the file's size,
// the text split into lines, and every group code and every coordinate (the
// values of codes 10 to 59) read with std::from_chars. Conversion figures are
// set against it, measured in the same run on the same text.
#pragma once

#include <string>

namespace arkivo::bench {

// The parsing alone, over text already in memory; the sum of the coordinates.
double parseFloor(const char* p, const char* end);

// The whole floor: the file read, then parsed.
double readFloor(const std::string& path);

}  // namespace arkivo::bench
