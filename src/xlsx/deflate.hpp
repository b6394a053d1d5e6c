// Raw deflate (ISA-L igzip; deflate_zlib.cpp offers zlib where ISA-L is missing) and CRC-32 for the
// package's entries.
//
// A sheet's data is deflated by a DeflateStream while the caller keeps generating XML, and
// spilled (see Spill); the small parts around it are deflated whole. All pieces but the last end
// with a sync flush (byte-aligned, not final), so the pieces of one entry can be stored one after
// the other and read as a single deflate stream.
//
// A stream without a rewriter deflates each chunk as a block of its own, primed with the 32 KiB
// before it (the most deflate can refer back to) and ended with a sync flush, so that blocks are
// deflated on several threads at once and joined in order (their CRCs with crc32_join). That pays
// for a slower level that finds more: the blocks, and so the output, are the same whatever the
// number of threads.
//
// Fixed cost follows the data: a stream allocates its chunks as they are needed, small ones
// first, and starts its compressor threads only once the data outgrows the first chunk; a sheet
// that fits in it is compressed on the caller's thread in finish(), which is cheaper than
// starting a thread for it.
//
// With a rewriter, a stream hands the rewritten data to a second stream of its own, so that on a
// big sheet rewriting and deflating each get threads.
//
// Thread-safety: deflate_bytes and the CRC functions are pure. A DeflateStream is driven by one
// producer thread; it owns its threads (and the second stream, which its rewriting thread
// drives).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "xlsx/file_io.hpp"

namespace xlsx::detail {

// One raw-deflate stream of the deflate library chosen at configure time (deflate.cpp: ISA-L,
// deflate_zlib.cpp: zlib). Used by one thread at a time.
class Compressor {
  public:
    using Sink = std::function<void(const uint8_t* data, std::size_t length)>;
    virtual ~Compressor() = default;
    // Feeds `length` bytes (or, with `last`, ends: a final block, or a sync flush when made
    // without `final_block`); hands the output to `sink` in pieces.
    virtual void feed(const char* data, std::size_t length, bool last, const Sink& sink) = 0;
    // After a sync flush (or before the first feed): starts an independent block, deflated at
    // `level` (at most the level the compressor was made for), whose matches may reach back
    // into `history`, the data that comes before it in the entry.
    virtual void restart(std::string_view history, int level) = 0;
};

// Levels of ISA-L, 1 to 3 (the zlib build uses zlib's level 1 for all: its higher levels cost
// several times the time), and THOROUGH_LEVEL, zlib's level 5 in both builds.
//
// A stream's blocks need not share one level: of every `cycle` blocks, the first
// `thorough_blocks` are deflated at `thorough` and the others at `quick`, a finer step between
// two levels than the library offers. The thorough level is used only where the stream's first
// block shows that it pays (see DeflateStream).
struct BlockLevels {
    int quick;
    int thorough;
    int thorough_blocks;
    int cycle;
    int of(uint64_t block) const {
        return block % static_cast<uint64_t>(cycle) < static_cast<uint64_t>(thorough_blocks)
                   ? thorough
                   : quick;
    }
};

// A stream whose levels differ uses the thorough one only where its first block shows that it
// pays: it costs about twice the time of the quick one, so it must make that block at least this
// much smaller (measured: 8 % smaller on the text cells of the benchmark's 1,000,000 rows, under
// 1 % on its sheet of 10,000 x 200 numbers).
inline constexpr double THOROUGH_MIN_RATIO = 0.95;
inline bool thorough_level_pays(std::size_t quick_bytes, std::size_t thorough_bytes) {
    return static_cast<double>(thorough_bytes) <=
           static_cast<double>(quick_bytes) * THOROUGH_MIN_RATIO;
}
// A stream's first chunk (a 50-row sheet fits in it); the next ones double up to the stream's
// maximum. Each is a block of the deflated stream, primed with the HISTORY_BYTES before it (how
// far deflate refers back).
inline constexpr std::size_t FIRST_CHUNK_BYTES = 64 << 10;
inline constexpr std::size_t HISTORY_BYTES = 32 << 10;
inline constexpr int PART_LEVEL = 1;
inline constexpr BlockLevels SHARED_STRINGS_LEVELS{2, 2, 1, 1};
// Sheets go at level 2: time comes before size. Measured on the 1,000,000 x 10 benchmark file
// with --as-text, pinned to two processors (bench/steps/45-baseline.sh; its typed sheet never
// shows level 3 paying): two thirds of the blocks at level 3 made the workbook 60.9 MB for 1.76 s
// of CPU time, one third 62.3 MB for 1.58 s, level 2 alone 63.6 MB for 1.38 s, as much CPU time
// as the build of 36084a7 took for its 59.1 MB. On the shared strings level 2 is as fast as
// level 1 and smaller, and level 3 larger; the small parts are too small to gain anything.
inline constexpr BlockLevels SHEET_LEVELS{2, 2, 1, 1};
// Past ISA-L's levels: zlib's level 5, in every build. On a sheet of a few megabytes it costs
// tens of milliseconds more than ISA-L and finds a quarter more (the 6.1 MB sheet of 4,000 x 50
// of half "Foo", half 12345 deflates to 0.43 MB in 30 ms instead of 0.58 MB in 12 ms; zlib's
// level 6 to the same size in 40 ms, its levels 1 to 4 to 0.55-0.58 MB), so it is for workbooks
// whose data is known to be small (WorkbookOptions::small_data).
inline constexpr int THOROUGH_LEVEL = 5;
inline constexpr BlockLevels SMALL_SHEET_LEVELS{THOROUGH_LEVEL, THOROUGH_LEVEL, 1, 1};

// `input_bytes`: the whole input when known (a small input needs small buffers), 0 for a stream.
std::unique_ptr<Compressor> make_compressor(bool final_block, std::size_t input_bytes,
                                            int level = PART_LEVEL);

struct DeflatedPart {
    std::string data;
    uint32_t crc = 0;
    uint64_t uncompressed_size = 0;
};
// Deflates `text` whole; with `final_block` false the result ends byte-aligned and not final.
DeflatedPart deflate_bytes(std::string_view text, bool final_block, int level = PART_LEVEL);

uint32_t crc32_update(uint32_t crc, const void* data, std::size_t length);
// CRC of the concatenation A+B from the CRCs of A and B and the length of B.
uint32_t crc32_join(uint32_t crc_a, uint32_t crc_b, uint64_t length_b);

// A buffer handed between the XML generator and the compressor; its bytes are not initialised.
struct Chunk {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
    std::size_t used = 0;
};

// Rewrites each filled chunk on the compressor thread just before it is compressed, so work
// whose result the caller does not need moves off the caller's thread.
class ChunkRewriter {
  public:
    // Where the rewritten bytes go: straight into the chunks of the next stream. [at, end) is
    // free room; more(min_bytes) passes on what was written and makes room for at least
    // `min_bytes`.
    struct Output {
        char* at = nullptr;
        char* end = nullptr;
        std::function<void(std::size_t min_bytes)> more;
        std::size_t room() const { return static_cast<std::size_t>(end - at); }
    };
    virtual ~ChunkRewriter() = default;
    // Writes the rewritten bytes of `data` to `output`, in order.
    virtual void rewrite(const char* data, std::size_t length, Output& output) = 0;
};

class DeflateStream {
  public:
    struct Result {
        uint64_t offset = 0;  // where the compressed bytes start in the spill
        uint64_t compressed_size = 0;
        uint64_t uncompressed_size = 0;
        uint32_t crc = 0;
    };

    // Appends the data deflated at `levels` to `spill`, which must outlive the stream, as must
    // `rewriter` (optional; the sizes and CRC in Result are those of the rewritten data). Chunks
    // grow from a small first one to `chunk_bytes`; at most `chunks` exist at a time. Each chunk
    // of the rewritten data, or without a rewriter of the data, is one block.
    DeflateStream(Spill& spill, std::size_t chunk_bytes, int chunks, BlockLevels levels,
                  ChunkRewriter* rewriter = nullptr);
    ~DeflateStream();  // stops the threads; abandons unfinished data
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // Waits for a free chunk with room for at least `min_bytes`; throws Error when the
    // compressor has failed.
    Chunk take_empty(std::size_t min_bytes = 0);
    // Queues a filled chunk; throws Error when the compressor has failed.
    void submit(Chunk chunk);
    // Compresses what is queued and stops the threads; the data ends with a sync flush.
    Result finish();

  private:
    struct Block {
        std::string data;  // deflated, ending with a sync flush
        uint32_t crc = 0;
        uint64_t length = 0;
    };

    void start_threads_locked();
    void stop_threads();
    void run_rewriter();
    // With `probe`, the first block decides whether the others use the thorough level; without
    // (on the caller's thread, for data that fitted the first chunk), all use PART_LEVEL.
    void run_compressor(std::size_t size_hint, bool probe);
    int level_of_locked(uint64_t block) const;
    void rewrite(Chunk& chunk);
    void keep_history_locked(const Chunk& chunk);
    void store_in_order(uint64_t sequence, Block block);
    void fail(std::exception_ptr failure);
    void rethrow_failure_locked();

    Spill& spill_;
    ChunkRewriter* rewriter_;
    BlockLevels levels_;
    std::size_t max_chunk_bytes_;
    int max_chunks_;
    int chunk_count_ = 0;
    std::size_t next_chunk_bytes_;
    std::unique_ptr<DeflateStream> rewritten_;  // with a rewriter: takes the rewritten data
    Chunk rewritten_chunk_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Chunk> full_;
    std::vector<Chunk> empty_;
    bool finishing_ = false;
    std::exception_ptr failure_;
    uint64_t next_block_ = 0;            // sequence number of the next block taken
    std::optional<bool> thorough_pays_;  // decided by the first block
    std::string history_;                // the last bytes before that block
    std::mutex store_mutex_;             // guards what follows, and the spill
    std::map<uint64_t, Block> done_;     // deflated, waiting for the blocks before them
    uint64_t next_stored_ = 0;
    Result result_;
    std::vector<std::thread> threads_;
};

}  // namespace xlsx::detail
