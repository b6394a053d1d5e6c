// The line under the preview's title: what the read found in the file (encoding, delimiter,
// lines set apart above the table, a file without a header row, columns shown of how many), or why
// the sample table stands instead ("Beispieltabelle – Datei nicht lesbar: …"), in the window's
// language. Pure functions; thread-safe.
#pragma once

#include <string>

#include "dashboard/preview_content.hpp"

namespace dashboard {

class WindowModel;

// Where the rows the preview shows come from.
enum class PreviewSource {
    Sample,      // no CSV file named
    Reading,     // the named file is being read; the sample stands meanwhile
    File,        // the read ended; `facts` tell what it found
    Unreadable,  // the read failed for `cause`
};

// "UTF-8" for "utf-8" and "utf-8-sig", "Windows-1252" for "cp1252", ...
std::string encoding_display_name(const std::string& reader_name);

std::string preview_info_line(const WindowModel& window, PreviewSource source,
                              const PreviewFacts& facts, bool rows_shown, const std::string& cause);

}  // namespace dashboard
