// Texts that more than one routine shows: the idle title, the table
// overflows, the faults of reading and writing a file.
#pragma once

#include <string>

namespace arkivo::messages {

inline constexpr const char* kIdleTitle = "Arkivo";

inline constexpr const char* kVertexOverflow = "VERTEXの数が予定数を越えました。";
inline constexpr const char* kVertexOverflowTitle = "フローエラー";
inline constexpr const char* kElementOverflow = "出力要素の数が予定数を越えました。";
inline constexpr const char* kArcRowOverflowTitle = "フローエラー(コード001)";
inline constexpr const char* kLineRowOverflowTitle = "フローエラー(コード002)";
inline constexpr const char* kElementOverflowTitle = "フローエラー(コード003)";

inline constexpr const char* kReadFaultTitle = "読み込みエラー";
inline constexpr const char* kWriteFaultTitle = "書き込みエラー";

// "ファイルを読み込めません。" and the path on the next line.
inline std::string cannotRead(const std::string& path) { return "ファイルを読み込めません。\n" + path; }
// Refuses a drawing whose block references would take too long to draw.
inline std::string tooManyReferences(const std::string& path) {
    return "ブロックの参照が多すぎます。\n" + path;
}
inline std::string cannotWrite(const std::string& path) { return "ファイルに書き込めません。\n" + path; }
// Read as text, a binary DXF would seem to hold no polyline at all.
inline std::string binaryDrawing(const std::string& path) {
    return "バイナリ形式の DXF は読み込めません。ASCII 形式で保存した図面を指定してください。\n" + path;
}

}  // namespace arkivo::messages
