/*
 * Moves the four conversion conditions between the settings store, the Conditions record and the
 * box texts. readConditions and storeConditions use the same application, section and keys, so
 * what one stores the other reads back. conditionTexts shows the tolerances times 100, and
 * conditionsFromTexts divides them back. conditionsFromTexts returns nothing unless
 * conditionTextsFault passes, and that is what keeps its narrowing casts in range.
 */
#include "app/condition_texts.h"

#include <cmath>
#include <limits>

#include "model/number_text.h"
#include "model/settings_names.h"

namespace arkivo {

namespace {

using namespace settings;
constexpr const char* kApp = kConditionsApp;
constexpr const char* kSection = kConditionsSection;

// Takes a value that is already rounded. -32768 and 32767 pass, while 40000 or -32769 fail; a NaN
// fails both comparisons.
bool limInRange(double rounded) {
    return rounded >= std::numeric_limits<std::int16_t>::min() &&
           rounded <= std::numeric_limits<std::int16_t>::max();
}

// A double beyond the largest float has no single-precision value at all.
bool lineInRange(double value) {
    return std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

Conditions readConditions(SettingsStore& store) {
    Conditions c;
    c.centreTolerance = readNumber(store.readSetting(kApp, kSection, kOffset, "0.5"));
    c.radiusTolerance = readNumber(store.readSetting(kApp, kSection, kRad, "0.2"));
    const double line = readNumber(store.readSetting(kApp, kSection, kLine, "1000"));
    // A stored radius beyond float range falls back to the 1000 default instead of being narrowed.
    c.lineRadius = lineInRange(line) ? static_cast<float>(line) : 1000.0f;
    c.groupLength = readInt16(store.readSetting(kApp, kSection, kLim, "3"));
    return c;
}

void storeConditions(SettingsStore& store, const Conditions& c) {
    store.storeSetting(kApp, kSection, kRad, generalText(c.radiusTolerance));
    store.storeSetting(kApp, kSection, kOffset, generalText(c.centreTolerance));
    store.storeSetting(kApp, kSection, kLine, generalTextSingle(c.lineRadius));
    store.storeSetting(kApp, kSection, kLim, generalText(c.groupLength));
}

ConditionTexts storedConditionTexts(SettingsStore& store) {
    ConditionTexts texts = conditionTexts(readConditions(store));
    // groupLength holds only 16 bits, so the stored lim is read again as a double. When it rounds
    // outside that range, its own number replaces the box text, and conditionTextsFault then
    // refuses it.
    const double lim = roundHalfEven(readNumber(store.readSetting(kApp, kSection, kLim, "3")));
    if (!limInRange(lim)) texts.lim = generalText(lim);
    return texts;
}

ConditionTexts conditionTexts(const Conditions& c) {
    return {generalText(c.radiusTolerance * 100), generalText(c.centreTolerance * 100), generalTextSingle(c.lineRadius),
            generalText(c.groupLength)};
}

std::string conditionTextsFault(const ConditionTexts& texts) {
    // Read as 0, a number beyond the double range would be the strictest
    // tolerance, or no target at all, without a word.
    if (numberTooLarge(texts.rad) || numberTooLarge(texts.offset)) return "数値が大きすぎます。";
    // This rounds exactly as conditionsFromTexts does, so any text that passes here fits the
    // int16_t cast there.
    if (numberTooLarge(texts.lim) || !limInRange(roundHalfEven(readNumber(texts.lim))))
        return "収束目標は -32768 から 32767 の範囲で指定してください。";
    if (numberTooLarge(texts.line) || !lineInRange(readNumber(texts.line)))
        return "線分にする半径が大きすぎます。";
    return {};
}

std::optional<Conditions> conditionsFromTexts(const ConditionTexts& texts) {
    // Every cast below relies on this check having passed.
    if (!conditionTextsFault(texts).empty()) return std::nullopt;
    Conditions c;
    c.radiusTolerance = readNumber(texts.rad) / 100;
    c.centreTolerance = readNumber(texts.offset) / 100;
    c.lineRadius = static_cast<float>(readNumber(texts.line));
    c.groupLength = static_cast<std::int16_t>(roundHalfEven(readNumber(texts.lim)));
    return c;
}

}  // namespace arkivo
