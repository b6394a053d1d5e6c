// How the process's memory allocator treats freed memory.
#pragma once

namespace platform {

// Keeps freed memory in the process for the next allocation instead of handing it back to the
// system at once. A command-line run converts file after file with buffers of the same sizes:
// returning and re-mapping them costs page faults and, with several threads, a round of
// cross-core interrupts each time (a third of a batch of small files went there). The memory
// goes back when the process ends. Not for the long-running dashboard. Called once at start-up.
void keep_freed_memory_for_reuse();

}  // namespace platform
