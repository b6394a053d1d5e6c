// Sniffing the ", " dialect: whether the sample shows a blank after every delimiter outside quotes
// (strictly every one, and at least one). In that dialect a quote right after such a blank opens a
// quoted field, which the scan already honours, so that delimiters inside such fields do not
// count. Pure function; thread-safe.
#pragma once

#include "csv/sample.hpp"

namespace csv {

bool blank_follows_every_delimiter(const Sample& sample, char delimiter);

}  // namespace csv
