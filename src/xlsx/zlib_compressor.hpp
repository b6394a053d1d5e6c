// A Compressor on zlib, in every build: the only one in builds without ISA-L (deflate_zlib.cpp),
// and the thorough one beside ISA-L, whose own levels stop where zlib's middle ones begin.
//
// Thread-safety: one object per thread.
#pragma once

#include <memory>

#include "xlsx/deflate.hpp"

namespace xlsx::detail {

// A raw-deflate stream at zlib's `level` (1 to 9); ending with a final block when
// `final_block`, else with a sync flush.
std::unique_ptr<Compressor> make_zlib_compressor(bool final_block, int level);

}  // namespace xlsx::detail
