// The progress report shared by the batch conversion and the merges: (completed, total), called on
// the thread that called the operation, never on a worker. An empty function means "no reports".
#pragma once

#include <functional>

namespace batch {

using ProgressCallback = std::function<void(int completed, int total)>;

}  // namespace batch
