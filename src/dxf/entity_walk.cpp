#include "dxf/entity_walk.h"

#include "model/number_text.h"

namespace arkivo {

namespace {

// The next group code and value. After a reader that stopped at a name, the
// code 0 line of this pair has been read already.
bool nextPair(LineReader& in, bool& atName, double& code, std::string_view& value) {
    code = 0;
    if (atName) {
        atName = false;
    } else {
        std::string_view codeLine;
        if (!in.next(codeLine)) return false;
        code = readNumber(codeLine);
    }
    return in.next(value);
}

}  // namespace

void forEachEntity(LineReader& in,
                   const std::function<std::optional<ReaderEnd>(std::string_view name)>& onEntity) {
    bool inEntities = false;
    bool sectionOpened = false;  // the pair before was 0/SECTION
    bool atName = false;
    double code = 0;
    std::string_view value;
    while (nextPair(in, atName, code, value)) {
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

bool nextBlockEntity(LineReader& in, bool& atName, std::string_view& name) {
    double code = 0;
    while (nextPair(in, atName, code, name))
        if (code == 0) return true;
    return false;
}

}  // namespace arkivo
