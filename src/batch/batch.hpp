// The batch module's operations in one include: concurrent batch conversion and the two merges.
#pragma once

#include "batch/batch_conversion.hpp"
#include "batch/merge_append.hpp"
#include "batch/merge_tabs.hpp"
#include "batch/progress.hpp"

namespace batch {}  // namespace batch
