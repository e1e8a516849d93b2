#include "app/max_deviation.h"

#include <string_view>

#include "dxf/header_units.h"
#include "model/length_units.h"
#include "model/number_text.h"
#include "model/settings_names.h"

namespace arkivo {

namespace {

constexpr const char* kNotAValue =
    "最大偏差には 0 以上の数値 (mm) を半角で入力してください。\n0 で無効になります。";
constexpr const char* kTooLarge = "数値が大きすぎます。";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

// The whole text is one number as readNumber reads it. readNumber alone
// would take "1.5mm" or "1,5" for a number and "abc" for 0: a slip in this
// value silently changes the shapes, so it has to be told.
bool wholeNumber(std::string_view t) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    for (; i < n && isDigit(t[i]); ++i) ++digits;
    if (i < n && t[i] == '.')
        for (++i; i < n && isDigit(t[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        for (; i < n && isDigit(t[i]); ++i) ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == n;
}

}  // namespace

double readMaxDeviation(SettingsStore& store) {
    using namespace settings;
    return maxDeviationFromText(store.readSetting(kConditionsApp, kConditionsSection, kMaxDeviation,
                                                  generalText(kDefaultMaxDeviation)))
        .value_or(kDefaultMaxDeviation);
}

bool readOptionFlag(SettingsStore& store, const char* key) {
    return store.readSetting(settings::kConditionsApp, settings::kFlagSection, key, "0") == "1";
}

void storeOptionFlag(SettingsStore& store, const char* key, bool on) {
    store.storeSetting(settings::kConditionsApp, settings::kFlagSection, key, on ? "1" : "0");
}

bool readFewest(SettingsStore& store) { return readOptionFlag(store, settings::kFewestOption); }

void storeFewest(SettingsStore& store, bool on) { storeOptionFlag(store, settings::kFewestOption, on); }

bool readCurves(SettingsStore& store) { return readOptionFlag(store, settings::kCurvesOption); }

void storeCurves(SettingsStore& store, bool on) { storeOptionFlag(store, settings::kCurvesOption, on); }

void storeMaxDeviation(SettingsStore& store, double mm) {
    using namespace settings;
    store.storeSetting(kConditionsApp, kConditionsSection, kMaxDeviation, generalText(mm));
}

std::string drawingUnitNote(bool chosen, std::optional<int> declared, double mm) {
    if (!chosen) return "図面の単位: 図面が選ばれていません";
    const DrawingUnits u = drawingUnits(declared, std::nullopt);
    switch (u.source) {
        case UnitSource::None: return "図面の単位: 指定なし (mm として扱います)";
        case UnitSource::Unknown:
            return "図面の単位: 不明なコード " + std::to_string(u.code) + " (mm として扱います)";
        default: break;
    }
    std::string note = std::string("図面の単位: ") + u.unit->japanese + " (" + u.unit->symbol + ")";
    // The value shown as the run will keep it.
    if (u.differFromMillimetres() && mm > 0) note += "\n最大偏差 " + lengthInUnitsText(mm, u);
    return note;
}

std::string drawingUnitNoteOf(const std::string& srcPath, double mm) {
    return drawingUnitNote(!srcPath.empty(), srcPath.empty() ? std::nullopt : declaredUnitCodeOf(srcPath), mm);
}

std::string maxDeviationText(double mm) { return generalText(mm); }

std::string maxDeviationFault(const std::string& text) {
    const std::string_view t = trimmed(text);
    if (!wholeNumber(t)) return kNotAValue;
    // The stored text keeps 15 digits, which can round the largest doubles
    // past the range; read back they would be 0, off.
    if (numberTooLarge(t) || numberTooLarge(generalText(readNumber(t)))) return kTooLarge;
    if (readNumber(t) < 0) return kNotAValue;
    return {};
}

std::optional<double> maxDeviationFromText(const std::string& text) {
    if (!maxDeviationFault(text).empty()) return std::nullopt;
    // As stored: the window's own runs and the converter's later runs, which
    // read the stored text, then use the same value.
    return readNumber(generalText(readNumber(trimmed(text))));
}

}  // namespace arkivo
