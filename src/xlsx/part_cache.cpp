/*
 * Deflates small parts through one process-wide ring of recent results, matched by their full
 * text. deflate_part looks a text up, compresses it on a miss and stores the result; larger texts
 * bypass the ring. The mutex guards the lookup and the store separately, so compression runs
 * without the lock.
 */
#include "xlsx/part_cache.hpp"

#include <array>
#include <mutex>
#include <string>

namespace xlsx::detail {

namespace {

// A batch's workbooks have about ten small parts each; a few batches' worth of distinct ones fit.
constexpr std::size_t REMEMBERED_PARTS = 32;

struct RememberedPart {
    std::string text;
    DeflatedPart part;
};

class PartCache {
  public:
    bool find(std::string_view text, DeflatedPart& part) {
        std::lock_guard lock(mutex_);
        for (const RememberedPart& remembered : parts_) {
            if (remembered.text == text) {
                part = remembered.part;
                return true;
            }
        }
        return false;
    }

    void remember(std::string_view text, const DeflatedPart& part) {
        std::lock_guard lock(mutex_);
        parts_[next_] = {std::string(text), part};  // the oldest makes way
        next_ = (next_ + 1) % parts_.size();
    }

  private:
    std::mutex mutex_;
    std::array<RememberedPart, REMEMBERED_PARTS> parts_;
    std::size_t next_ = 0;
};

PartCache& part_cache() {
    static PartCache cache;
    return cache;
}

}  // namespace

DeflatedPart deflate_part(std::string_view text) {
    if (text.size() > MAX_REMEMBERED_PART_BYTES)
        return deflate_bytes(text, true);
    DeflatedPart part;
    if (part_cache().find(text, part))
        return part;
    part = deflate_bytes(text, true);
    // Two threads that miss on the same text at once both compress and store it; the duplicate
    // only takes up a slot, as find stops at the first match.
    part_cache().remember(text, part);
    return part;
}

}  // namespace xlsx::detail
