// Texts that more than one routine shows: the idle title, a drawing too
// large, the faults of reading and writing a file.
#pragma once

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <string>

namespace arkivo::messages {

inline constexpr const char* kIdleTitle = "Arkivo";

inline constexpr const char* kReadFaultTitle = "読み込みエラー";
inline constexpr const char* kWriteFaultTitle = "書き込みエラー";

// Why a file could not be read or written, in words: the faults a user can
// mend named in Japanese, any other as the system names it (in English,
// whatever the locale, so that a report can be looked up). `error` is an
// errno value; a negative one means the file is not a regular file.
inline std::string failureReason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return "ディスクの空きがありません。";
        case EFBIG: return "ファイルサイズの上限を超えました。";
        case EACCES:
        case EPERM: return "アクセスが許可されていません。";
        case EROFS: return "読み取り専用のファイルシステムです。";
        default: break;
    }
    if (error < 0) return "通常のファイルではありません。";
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c ? ::strerror_l(error, c) : std::strerror(error);
}

// `text`, the path on the next line, and the reason (when known) on the one after.
inline std::string withPathAndReason(const std::string& text, const std::string& path, int error) {
    return text + "\n" + path + (error != 0 ? "\n" + failureReason(error) : std::string());
}

// "ファイルを読み込めません。" and the path on the next line.
inline std::string cannotRead(const std::string& path, int error = 0) {
    return withPathAndReason("ファイルを読み込めません。", path, error);
}
// Refuses a drawing whose block references would take too long to draw.
inline std::string tooManyReferences(const std::string& path) {
    return "ブロックの参照が多すぎます。\n" + path;
}
// Refuses a drawing in which a block is drawn inside itself, by that block's name.
inline std::string referenceCycle(const std::string& block, const std::string& path) {
    return "ブロック「" + block + "」の参照が循環しています。\n" + path;
}
// A drawing whose tables would not fit the memory there is (or their counts).
inline std::string tooLarge(const std::string& path) { return "図面が大きすぎます。\n" + path; }
// Kept whole, a drawing whose handles reach the largest there is has none
// left for the entities that replace its polylines.
inline std::string noHandleLeft(const std::string& path) {
    return "図面のハンドルに空きがないため、元の図面の他の要素を残して出力できません。\n" + path;
}
inline std::string cannotWrite(const std::string& path, int error = 0) {
    return withPathAndReason("ファイルに書き込めません。", path, error);
}
// A write that would take the place of a drawing being converted or of a backup.
inline std::string wouldReplaceDrawing(const std::string& path) {
    return "ファイルに書き込めません。\n" + path + "\n図面かそのバックアップのファイルを置き換えることになります。";
}
// A backup copy that could not be made.
inline std::string cannotBackUp(const std::string& path, int error = 0) {
    return withPathAndReason("バックアップファイルを作成できません。", path, error);
}
// Read as text, a binary DXF would seem to hold no polyline at all.
inline std::string binaryDrawing(const std::string& path) {
    return "バイナリ形式の DXF は読み込めません。ASCII 形式で保存した図面を指定してください。\n" + path;
}

}  // namespace arkivo::messages
