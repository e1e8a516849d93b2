// Texts that more than one routine shows: the idle title, a drawing too
// large, the faults of reading and writing a file.
#pragma once

#include <string>

namespace arkivo::messages {

inline constexpr const char* kIdleTitle = "Arkivo";

inline constexpr const char* kReadFaultTitle = "読み込みエラー";
inline constexpr const char* kWriteFaultTitle = "書き込みエラー";

// "ファイルを読み込めません。" and the path on the next line.
inline std::string cannotRead(const std::string& path) { return "ファイルを読み込めません。\n" + path; }
// Refuses a drawing whose block references would take too long to draw.
inline std::string tooManyReferences(const std::string& path) {
    return "ブロックの参照が多すぎます。\n" + path;
}
// A drawing whose tables would not fit the memory there is (or their counts).
inline std::string tooLarge(const std::string& path) { return "図面が大きすぎます。\n" + path; }
inline std::string cannotWrite(const std::string& path) { return "ファイルに書き込めません。\n" + path; }
// Read as text, a binary DXF would seem to hold no polyline at all.
inline std::string binaryDrawing(const std::string& path) {
    return "バイナリ形式の DXF は読み込めません。ASCII 形式で保存した図面を指定してください。\n" + path;
}

}  // namespace arkivo::messages
