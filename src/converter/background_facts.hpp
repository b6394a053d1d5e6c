// The column facts of a file's rows gathered on a thread of their own, for the rows that no longer
// wait for them: once the first rows have decided the columns, the rest of the file is only
// checked against that decision, and that check need not hold up the rows going into the sheet.
// The rows are copied in batches (the reader reuses its buffers); a few batches in flight bound
// the memory, and the caller waits when the thread falls behind.
//
// Thread-safety: one producer thread calls take_row and finish; the gatherer given is touched by
// the helper thread alone until finish() returns, and must not be used meanwhile.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "converter/value_typing.hpp"

namespace converter {

class BackgroundFacts {
  public:
    explicit BackgroundFacts(ColumnFactsGatherer& facts);
    // Drops what was not noted yet and stops the thread.
    ~BackgroundFacts();
    BackgroundFacts(const BackgroundFacts&) = delete;
    BackgroundFacts& operator=(const BackgroundFacts&) = delete;

    void take_row(size_t row, std::span<const std::string_view> cells);
    // Returns once every row taken is in the gatherer; rethrows what the thread failed with.
    void finish();

  private:
    struct Batch {
        std::string text;
        std::vector<size_t> cell_ends;  // each cell's end in text
        std::vector<size_t> row_ends;   // each row's end in cell_ends
        std::vector<size_t> rows;
    };
    static constexpr size_t BATCH_BYTES = 1 << 20;
    static constexpr size_t BATCH_ROWS = 16384;
    static constexpr size_t BATCHES_IN_FLIGHT = 3;

    void submit();
    void run();
    static void note(ColumnFactsGatherer& facts, const Batch& batch);

    ColumnFactsGatherer& facts_;
    Batch filling_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> full_;
    std::vector<Batch> spare_;
    size_t in_flight_ = 0;  // batches handed over and not yet noted
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace converter
