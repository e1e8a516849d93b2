// Conversion reports as a JSON document, for scripts and spreadsheets.
#pragma once

#include <QByteArray>

#include <vector>

#include "report/conversion_report.h"

namespace arkivo {

// {"drawings": [...]}, one entry for each report, in order. A deviation with
// no output to measure against is null.
QByteArray reportsJson(const std::vector<ConversionReport>& reports);

}  // namespace arkivo
