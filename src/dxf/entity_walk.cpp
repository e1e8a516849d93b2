#include "dxf/entity_walk.h"

#include "dxf/number_text.h"

namespace arkivo {

void forEachEntity(LineReader& in,
                   const std::function<std::optional<ReaderEnd>(std::string_view name)>& onEntity) {
    bool inEntities = false;
    bool sectionOpened = false;  // the pair before was 0/SECTION
    bool atName = false;         // a reader has read the code line of this pair
    std::string_view codeLine;
    std::string_view value;
    for (;;) {
        double code = 0;
        if (atName) {
            atName = false;
        } else {
            if (!in.next(codeLine)) return;
            code = readNumber(codeLine);
        }
        if (!in.next(value)) return;

        if (sectionOpened) {
            sectionOpened = false;
            if (code == 2) {
                inEntities = value == "ENTITIES";
                continue;
            }
        }
        if (code != 0) continue;
        if (value == "SECTION") {
            sectionOpened = true;
            inEntities = false;
            continue;
        }
        if (value == "ENDSEC") {
            inEntities = false;
            continue;
        }
        if (!inEntities) continue;
        const auto end = onEntity(value);
        if (end == ReaderEnd::Stop) return;
        atName = end == ReaderEnd::AtName;
    }
}

bool forEachBlockEntity(LineReader& in,
                        const std::function<std::optional<ReaderEnd>(std::string_view name)>& onEntity) {
    bool atName = false;
    std::string_view codeLine;
    std::string_view value;
    for (;;) {
        double code = 0;
        if (atName) {
            atName = false;
        } else {
            if (!in.next(codeLine)) return false;
            code = readNumber(codeLine);
        }
        if (!in.next(value)) return false;
        if (code != 0) continue;
        const auto end = onEntity(value);
        if (end == ReaderEnd::Stop) return true;
        atName = end == ReaderEnd::AtName;
    }
}

}  // namespace arkivo
