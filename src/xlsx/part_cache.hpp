// Deflating a package's small parts with a memory of the last few: the workbooks of a batch share
// most of theirs (styles, relationships, content types, often the table), and for a part of a few
// hundred bytes building the deflate block's code tables costs more than compressing the text.
//
// Thread-safe: the workbooks of a batch close on several threads.
#pragma once

#include <string_view>

#include "xlsx/deflate.hpp"

namespace xlsx::detail {

// Parts up to this size are remembered; larger ones are deflated every time.
inline constexpr std::size_t MAX_REMEMBERED_PART_BYTES = 4 << 10;

// The same bytes as deflate_bytes(text, true).
DeflatedPart deflate_part(std::string_view text);

}  // namespace xlsx::detail
