// "最大偏差": how far in mm an output element may stray from the stretch of
// polyline it replaces, as stored, as shown and as typed. 0 is off. And the
// fewest-elements choice and the curves' choice, which need it, stored next to it.
#pragma once

#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace arkivo {

// What a new user starts with, in mm.
inline constexpr double kDefaultMaxDeviation = 1;

// The stored value; absent, or whatever the dialog would refuse, reads as
// the default.
double readMaxDeviation(SettingsStore& store);
void storeMaxDeviation(SettingsStore& store, double mm);

// An on/off choice of the file menu (a key of the flag section): stored as
// "1" for on, anything else reads as off.
bool readOptionFlag(SettingsStore& store, const char* key);
void storeOptionFlag(SettingsStore& store, const char* key, bool on);

// "最少要素で近似する".
bool readFewest(SettingsStore& store);
void storeFewest(SettingsStore& store, bool on);

// "スプラインと楕円も変換する".
bool readCurves(SettingsStore& store);
void storeCurves(SettingsStore& store, bool on);

// What the dialog says of the chosen drawing's unit (its $INSUNITS, nullopt
// when it declares none), and the maximum deviation `mm` as the run will
// keep it in that unit.
// `chosen` is false before any drawing is chosen.
std::string drawingUnitNote(bool chosen, std::optional<int> declared, double mm);
// The same of the drawing at `srcPath` (empty: none chosen yet).
std::string drawingUnitNoteOf(const std::string& srcPath, double mm);

// The value as the dialog shows it, in the boxes' number form (".5").
std::string maxDeviationText(double mm);

// The typed text as a value: a non-negative number, spaces around it
// allowed; nullopt when maxDeviationFault refuses it.
std::optional<double> maxDeviationFromText(const std::string& text);

// Why the text is refused, as the message to show under kConditionFaultTitle;
// empty when it is taken.
std::string maxDeviationFault(const std::string& text);

}  // namespace arkivo
