// The four conversion conditions: as stored, as shown in the boxes, as taken
// from the boxes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/conditions.h"
#include "platform/settings_store.h"

namespace arkivo {

// The texts of the boxes "半径許容範囲", "中心誤差", "R 以上は線分にする", "収束目標".
struct ConditionTexts {
    std::string rad;
    std::string offset;
    std::string line;
    std::string lim;
};

Conditions readConditions(SettingsStore& store);            // with the defaults
void storeConditions(SettingsStore& store, const Conditions& c);
ConditionTexts conditionTexts(const Conditions& c);         // 0.2 shows "20"

// The boxes as the stored conditions fill them. A stored "収束目標" outside
// the 16-bit range is shown as it is, so that a run refuses it as it would
// refuse the same value typed in.
ConditionTexts storedConditionTexts(SettingsStore& store);

// nullopt when the "収束目標" box rounds outside the 16-bit range.
std::optional<Conditions> conditionsFromTexts(const ConditionTexts& texts);

// Why conditionsFromTexts refuses the texts, as the message to show under
// kConditionFaultTitle; empty when it takes them.
std::string conditionTextsFault(const ConditionTexts& texts);
inline constexpr const char* kConditionFaultTitle = "入力エラー";

}  // namespace arkivo
