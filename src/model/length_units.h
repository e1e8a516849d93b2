// The units a drawing may declare in its header ($INSUNITS), and lengths the
// user gives in millimetres taken into them. A limit typed as 1 mm must move
// an inch drawing by 1 mm, not by 1 inch.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace arkivo {

struct LengthUnit {
    int code = 0;              // as $INSUNITS writes it
    const char* word = "";     // as --units takes it
    const char* symbol = "";   // as the report writes a length in it
    const char* japanese = "";  // as the window names it
    double millimetres = 1;    // one unit, in mm
};

// The unit of a declared code; nullopt for 0 (unitless) and codes outside
// the table.
std::optional<LengthUnit> unitOfCode(int code);

// The unit --units names (its word, its symbol or "drawing", which stands
// for no unit: lengths in drawing units, as the conversion always took
// them); nullopt for a word it does not know.
std::optional<int> unitCodeNamed(std::string_view word);

// Every word --units takes, comma-separated, in the table's order.
std::string unitWordList();

// Where the unit of a run comes from.
enum class UnitSource {
    None,      // no $INSUNITS, or 0: lengths are taken as millimetres
    Declared,  // the drawing's $INSUNITS
    Unknown,   // a code the table lacks: taken as millimetres, and reported
    Chosen,    // --units, for one run
};

// The unit a run's lengths are measured in.
struct DrawingUnits {
    UnitSource source = UnitSource::None;
    int code = 0;  // declared or chosen; the unknown code as read
    std::optional<LengthUnit> unit;

    // One drawing unit in mm: 1 without a known unit.
    double millimetres() const { return unit ? unit->millimetres : 1; }
    // A length the user gave in mm, in drawing units: the maximum
    // deviation, and every other length given as a limit.
    double fromMillimetres(double mm) const { return mm / millimetres(); }
    // Lengths in drawing units read as something other than millimetres.
    bool differFromMillimetres() const { return millimetres() != 1; }
    // How a length is labelled: the unit's symbol, "mm" without one.
    std::string symbol() const;
};

// The unit of a run: the chosen code when there is one (0 for "drawing"),
// else what the drawing declares (nullopt: no $INSUNITS).
DrawingUnits drawingUnits(std::optional<int> declared, std::optional<int> chosen);

// A length given in mm as the drawing holds it, then as given:
// "0.039 in (1 mm)". The drawing's figure keeps three decimals, or two
// significant digits below 0.1.
std::string lengthInUnitsText(double mm, const DrawingUnits& units);

// A length in drawing units in that form's first figure: "0.039".
std::string shortLengthText(double value);

}  // namespace arkivo
