// Converted drawings as an independent reader sees them: Debian's ezdxf,
// run by /usr/bin/python3 (scripts/setup installs python3-ezdxf), compared
// with what Arkivo wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "output_drawing.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo::test {

struct ReadBack {
    std::string reader;                          // "strict", or "recover <errors> <fixes> <why>"
    std::vector<std::vector<std::string>> entities;  // kind, layer, colour, coordinates
};

// The strict reader refuses the documented trailer ("ENDSEC", "0", "ENDSEC"):
// its second ENDSEC closes no section. The recover mode reads on with this
// one fix and no error.
inline const char* kTrailerRecovery =
    "recover 0 1 DXFStructureError: found ENDSEC tag without previous SECTION tag.";

// Every file read in one run of the reader, by path.
inline std::map<std::string, ReadBack> readWithEzdxf(const std::vector<std::string>& paths) {
    TempDir scratch;
    std::string cmd = "/usr/bin/python3 " + shellQuoted(std::string(ARKIVO_SOURCE_DIR) + "/tests/support/read_back.py");
    for (const auto& p : paths) cmd += " " + shellQuoted(p);
    cmd += " >" + shellQuoted(scratch.file("out")) + " 2>" + shellQuoted(scratch.file("err"));
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(status, 0) << "the independent reader failed (python3-ezdxf missing? run scripts/setup):\n"
                         << readFile(scratch.file("err"));

    std::map<std::string, ReadBack> out;
    std::istringstream lines(readFile(scratch.file("out")));
    std::string line;
    ReadBack* current = nullptr;
    while (std::getline(lines, line)) {
        if (line.rfind("FILE ", 0) == 0) {
            current = &out[line.substr(5)];
        } else if (!current || line == "END") {
            current = nullptr;
        } else if (line.rfind("READER ", 0) == 0) {
            current->reader = line.substr(7);
        } else {
            std::istringstream words(line);
            std::vector<std::string> entity;
            for (std::string w; words >> w;) entity.push_back(w);
            current->entities.push_back(std::move(entity));
        }
    }
    return out;
}

// What the reader found against what the file holds: the same entities of the
// same kinds in the same order, on "BASELAYER" with colour 1, and every
// coordinate the same double as the text written.
inline void expectReadAsWritten(const ReadBack& read, const OutputDrawing& written) {
    EXPECT_TRUE(read.reader == "strict" || read.reader == kTrailerRecovery) << read.reader;
    ASSERT_EQ(read.entities.size(), written.entities.size());
    for (std::size_t i = 0; i < written.entities.size(); ++i) {
        SCOPED_TRACE("entity " + std::to_string(i));
        const auto& r = read.entities[i];
        const OutputEntity& w = written.entities[i];
        ASSERT_EQ(r.size(), 3 + w.numbers.size());
        EXPECT_EQ(r[0], w.kind);
        EXPECT_EQ(r[1], "BASELAYER");
        EXPECT_EQ(r[2], "1");
        for (std::size_t k = 0; k < w.numbers.size(); ++k)
            EXPECT_EQ(std::strtod(r[3 + k].c_str(), nullptr), std::strtod(w.numbers[k].c_str(), nullptr))
                << w.kind << " value " << k << ": written " << w.numbers[k] << ", read " << r[3 + k];
    }
}

}  // namespace arkivo::test
