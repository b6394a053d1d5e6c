// Files dropped onto the window: the raw text/uri-list payload is decoded here rather than by Qt,
// whose URL list turns a byte that is not UTF-8 into U+FFFD; such bytes are dropped instead, as
// the file-system encoding would. Pure functions except collect_csv_paths, which looks at the
// file system. Thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dashboard {

// The local paths of a text/uri-list payload (RFC 2483: one URI a line, "#" comments), each as
// the raw bytes its percent-escapes give, in order. Only file: URIs count; a host other than
// empty or "localhost" is skipped.
std::vector<std::string> paths_from_uri_list(std::string_view payload);

// Bytes of a path decoded as UTF-8 with every byte that does not decode dropped.
std::string decode_dropping_invalid(std::string_view bytes);

// The CSV files a drop names, in the order dropped: paths that do not exist are skipped; a folder
// gives the files directly inside it whose names end in ".csv" (any case) and do not begin with a
// dot, sorted by name; any other path counts when its name ends in ".csv" (any case).
// Paths are UTF-8.
std::vector<std::string> collect_csv_paths(const std::vector<std::string>& paths);

// Whether the name ends in ".csv", in any letter case.
bool has_csv_extension(std::string_view path);

}  // namespace dashboard
