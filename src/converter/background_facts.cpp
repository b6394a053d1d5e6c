#include "converter/background_facts.hpp"

namespace converter {

BackgroundFacts::BackgroundFacts(ColumnFactsGatherer& facts) : facts_(facts) {}

BackgroundFacts::~BackgroundFacts() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        full_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundFacts::take_row(size_t row, std::span<const std::string_view> cells) {
    for (const std::string_view cell : cells) {
        filling_.text.append(cell);
        filling_.cell_ends.push_back(filling_.text.size());
    }
    filling_.row_ends.push_back(filling_.cell_ends.size());
    filling_.rows.push_back(row);
    if (filling_.text.size() >= BATCH_BYTES || filling_.rows.size() >= BATCH_ROWS)
        submit();
}

void BackgroundFacts::submit() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    changed_.wait(lock, [&] { return in_flight_ < BATCHES_IN_FLIGHT || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
    full_.push_back(std::move(filling_));
    ++in_flight_;
    if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    } else {
        filling_ = Batch();
    }
    filling_.text.clear();
    filling_.cell_ends.clear();
    filling_.row_ends.clear();
    filling_.rows.clear();
    lock.unlock();
    changed_.notify_all();
}

void BackgroundFacts::finish() {
    if (!filling_.rows.empty())
        submit();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return in_flight_ == 0 || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
}

void BackgroundFacts::run() {
    while (true) {
        Batch batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !full_.empty() || stopping_; });
            if (stopping_)
                return;
            batch = std::move(full_.front());
            full_.pop_front();
        }
        try {
            note(facts_, batch);
        } catch (...) {
            std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            --in_flight_;
            spare_.push_back(std::move(batch));
        }
        changed_.notify_all();
    }
}

void BackgroundFacts::note(ColumnFactsGatherer& facts, const Batch& batch) {
    std::vector<std::string_view> cells;
    size_t cell = 0;
    for (size_t index = 0; index < batch.rows.size(); ++index) {
        cells.clear();
        for (; cell < batch.row_ends[index]; ++cell) {
            const size_t begin = cell == 0 ? 0 : batch.cell_ends[cell - 1];
            cells.emplace_back(batch.text.data() + begin, batch.cell_ends[cell] - begin);
        }
        facts.take_row(batch.rows[index], cells);
    }
}

}  // namespace converter
