/*
 * Holds a fixed table of the $INSUNITS codes 1 to 24, each with its --units word, symbol, Japanese
 * name and size in mm. Lookups by code or by word scan that table in order. drawingUnits picks a
 * run's unit, letting a chosen code override the declared one, and the text functions print a
 * length given in mm converted into that unit.
 */
#include "model/length_units.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace arkivo {

namespace {

// One US survey foot is 1200/3937 m; the survey inch, yard and mile follow it.
constexpr double kSurveyFoot = 1200.0 / 3937.0 * 1000;

// Each code equals its position plus one, but lookups scan the table rather than index it.
// kSurveyFoot is in mm, about 304.8006.
constexpr std::array<LengthUnit, 24> kUnits{{
    {1, "inch", "in", "インチ", 25.4},
    {2, "foot", "ft", "フィート", 304.8},
    {3, "mile", "mi", "マイル", 1609344},
    {4, "mm", "mm", "ミリメートル", 1},
    {5, "cm", "cm", "センチメートル", 10},
    {6, "m", "m", "メートル", 1000},
    {7, "km", "km", "キロメートル", 1e6},
    {8, "microinch", "µin", "マイクロインチ", 25.4e-6},
    {9, "mil", "mil", "ミル", 0.0254},
    {10, "yard", "yd", "ヤード", 914.4},
    {11, "angstrom", "Å", "オングストローム", 1e-7},
    {12, "nm", "nm", "ナノメートル", 1e-6},
    {13, "micron", "µm", "マイクロメートル", 1e-3},
    {14, "dm", "dm", "デシメートル", 100},
    {15, "dam", "dam", "デカメートル", 1e4},
    {16, "hm", "hm", "ヘクトメートル", 1e5},
    {17, "Gm", "Gm", "ギガメートル", 1e12},
    // 149 597 870 700 m, as fixed in 2012.
    {18, "au", "au", "天文単位", 1.495978707e14},
    // 365.25 days of light: 9 460 730 472 580 800 m.
    {19, "light-year", "ly", "光年", 9.4607304725808e18},
    // 648000/π au.
    {20, "parsec", "pc", "パーセク", 3.0856775814913673e19},
    {21, "us-foot", "US ft", "US 測量フィート", kSurveyFoot},
    {22, "us-inch", "US in", "US 測量インチ", kSurveyFoot / 12},
    {23, "us-yard", "US yd", "US 測量ヤード", kSurveyFoot * 3},
    {24, "us-mile", "US mi", "US 測量マイル", kSurveyFoot * 5280},
}};

std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::optional<LengthUnit> unitOfCode(int code) {
    for (const LengthUnit& u : kUnits)
        if (u.code == code) return u;
    return std::nullopt;
}

std::optional<int> unitCodeNamed(std::string_view word) {
    // "drawing" gives code 0, which unitOfCode does not know, so lengths stay unconverted. Each
    // row is tried by word, then by symbol, before the next row.
    if (word == "drawing") return 0;
    for (const LengthUnit& u : kUnits)
        if (word == u.word || word == u.symbol) return u.code;
    return std::nullopt;
}

std::string unitWordList() {
    std::string list;
    for (const LengthUnit& u : kUnits) list += std::string(u.word) + ", ";
    return list + "drawing";
}

std::string DrawingUnits::symbol() const { return unit ? unit->symbol : "mm"; }

DrawingUnits drawingUnits(std::optional<int> declared, std::optional<int> chosen) {
    DrawingUnits u;
    // A chosen code wins even when it is 0 or unknown; its unit is then empty and one drawing unit
    // counts as 1 mm.
    if (chosen) {
        u.source = UnitSource::Chosen;
        u.code = *chosen;
        u.unit = unitOfCode(*chosen);
        return u;
    }
    if (!declared || *declared == 0) return u;
    u.code = *declared;
    u.unit = unitOfCode(*declared);
    // An unknown declared code is kept as read so the report can name it.
    u.source = u.unit ? UnitSource::Declared : UnitSource::Unknown;
    return u;
}

std::string shortLengthText(double value) {
    // Magnitudes below 0.1 keep two significant digits: 0.0123 prints "0.012". Otherwise trailing
    // zeros go: 1.500 prints "1.5", 2.000 prints "2".
    if (!(std::fabs(value) >= 0.1) && value != 0) return printed("%.2g", value);
    std::string t = printed("%.3f", value);
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
}

std::string lengthInUnitsText(double mm, const DrawingUnits& units) {
    // Example: 10 mm in a centimetre drawing prints "1 cm (10 mm)".
    return shortLengthText(units.fromMillimetres(mm)) + " " + units.symbol() + " (" + printed("%.6g", mm) + " mm)";
}

}  // namespace arkivo
