#include "xlsx/workbook.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <map>
#include <system_error>

#include "platform/files.hpp"
#include "xlsx/package_parts.hpp"
#include "xlsx/part_cache.hpp"
#include "xlsx/utf8.hpp"
#include "xlsx/workbook_state.hpp"
#include "xlsx/xml_escape.hpp"
#include "xlsx/zip_writer.hpp"

namespace xlsx {

namespace {

// Refuses a target that renaming would break or that the user protected against writing (for a
// read-only file, rename would otherwise silently replace it).
void check_target(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) {
        throw Error(Error::Kind::TargetIsFolder,
                    "cannot write " + detail::quoted(path) + ": it is a folder",
                    Error::Details::file(path));
    }
    if (std::filesystem::exists(status) && !platform::is_writable(path)) {
        throw Error(Error::Kind::TargetReadOnly,
                    "cannot write " + detail::quoted(path) + ": " + detail::system_message(EACCES),
                    Error::Details::file(path, detail::system_message(EACCES)));
    }
}

// A failure of the close as the writer's own: an Error keeps its kind, anything else (an
// allocation failure) is an internal one.
Error as_error(const std::exception& failure) {
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return *error;
    return Error(failure.what());
}

}  // namespace

void WorkbookState::throw_if_broken() const {
    if (broken)
        throw *broken;
}

void WorkbookState::end_streaming() {
    if (streaming != nullptr) {
        streaming->end_stream();
        streaming = nullptr;
    }
}

namespace {

std::string sheet_entry_name(std::size_t index) {
    return "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml";
}

// The sizes and CRC of an entry deflated in three pieces: head, body (if any) and tail.
detail::ZipWriter::EntrySizes entry_sizes(const detail::DeflatedPart& head,
                                          const std::optional<detail::DeflateStream::Result>& body,
                                          const detail::DeflatedPart& tail) {
    detail::ZipWriter::EntrySizes sizes;
    sizes.crc = head.crc;
    sizes.compressed_size = head.data.size() + tail.data.size();
    sizes.uncompressed_size = head.uncompressed_size + tail.uncompressed_size;
    if (body) {
        sizes.crc = detail::crc32_join(sizes.crc, body->crc, body->uncompressed_size);
        sizes.compressed_size += body->compressed_size;
        sizes.uncompressed_size += body->uncompressed_size;
    }
    sizes.crc = detail::crc32_join(sizes.crc, tail.crc, tail.uncompressed_size);
    return sizes;
}

}  // namespace

// A streamed part is one deflate stream in three pieces: the head (known only at the end), the
// body deflated earlier into the spill, and the tail.
void WorkbookState::write_streamed_entry(detail::File& out, detail::ZipWriter& zip,
                                         const std::string& name, detail::Spill& source,
                                         const std::string& head_xml,
                                         const std::optional<detail::DeflateStream::Result>& body,
                                         const std::string& tail_xml) {
    const detail::DeflatedPart head = detail::deflate_bytes(head_xml, false);
    const detail::DeflatedPart tail = detail::deflate_part(tail_xml);
    zip.begin_entry(name, entry_sizes(head, body, tail));
    out.write(head.data.data(), head.data.size());
    if (body)
        source.copy_to(out, body->offset, body->compressed_size);
    out.write(tail.data.data(), tail.data.size());
}

void WorkbookState::compress_shared_strings() {
    if (shared_strings.unique_count() == 0)
        return;
    detail::DeflateStream stream(shared_strings_spill, CHUNK_BYTES, CHUNKS_IN_FLIGHT,
                                 detail::SHARED_STRINGS_LEVELS);
    detail::Chunk chunk = stream.take_empty();
    shared_strings.for_each([&](std::string_view text) {
        const std::size_t needed =
            detail::escaped_bound(text.size()) + detail::SHARED_ITEM_MARKUP_BYTES;
        if (chunk.capacity - chunk.used < needed) {
            stream.submit(std::move(chunk));
            chunk = stream.take_empty(needed);
        }
        char* const start = chunk.data.get() + chunk.used;
        chunk.used += static_cast<std::size_t>(detail::write_shared_item(start, text) - start);
    });
    stream.submit(std::move(chunk));
    shared_strings_body = stream.finish();
}

void WorkbookState::offer_package_room(const Worksheet::Impl& sheet) {
    // An earlier sheet's data in the spill would lie between the room and this one's.
    if (spill.size() > 0)
        return;
    const std::size_t head = sheet.head_bound();
    if (head == 0)
        return;
    // The local header with the longest sheet name, ZIP64 sizes and a padding field's own
    // bytes, then the head deflated (never more than a few bytes longer than the XML).
    constexpr std::size_t HEADER_BYTES = 30 + 40 + 20 + detail::ZipWriter::MIN_PADDING_BYTES;
    constexpr std::size_t DEFLATE_OVERHEAD_BYTES = 64;
    spill.write_into(package, HEADER_BYTES + head + DEFLATE_OVERHEAD_BYTES);
}

std::optional<WorkbookState::SheetInPlace> WorkbookState::sheet_in_place() {
    if (!spill.is_in_package())
        return std::nullopt;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (!sheets[i]->impl_->body)
            continue;
        if (found)
            return std::nullopt;  // a second sheet's data follows the first one's
        found = i;
    }
    if (!found)
        return std::nullopt;
    const Worksheet::Impl& sheet = *sheets[*found]->impl_;
    const detail::DeflateStream::Result& body = *sheet.body;
    if (body.offset != 0 || body.compressed_size != spill.size())
        return std::nullopt;

    SheetInPlace placed{*found, {}, {}, {}};
    const detail::DeflatedPart head = detail::deflate_bytes(sheet.head_xml(*found == 0), false);
    placed.tail =
        detail::deflate_part(detail::sheet_tail_xml(sheet.tables.size(), sheet.text_meant_ranges));
    placed.sizes = entry_sizes(head, sheet.body, placed.tail);

    // The header takes up what the head leaves of the room.
    const detail::ZipWriter sizing(package, options.zip64_size_threshold,
                                   options.zip64_entry_threshold);  // writes nothing
    const std::string name = sheet_entry_name(*found);
    const uint64_t room = spill.package_start();
    const uint64_t bare = sizing.local_header(name, placed.sizes).size() + head.data.size();
    if (room < bare)
        return std::nullopt;  // the head outgrew its room
    const uint64_t padding = room - bare;
    if (padding != 0 && (padding < detail::ZipWriter::MIN_PADDING_BYTES ||
                         padding > sizing.max_padding(placed.sizes))) {
        return std::nullopt;
    }
    placed.front = sizing.local_header(name, placed.sizes, padding) + head.data;
    return placed;
}

void WorkbookState::write_package() {
    const bool has_shared_strings = shared_strings.unique_count() > 0;
    std::vector<detail::SheetEntry> entries;
    for (const auto& sheet : sheets) {
        detail::SheetEntry entry{sheet->impl_->name, {}};
        for (const auto& table : sheet->impl_->tables)
            entry.table_ids.push_back(table.id);
        entries.push_back(std::move(entry));
    }
    // A sheet whose data went into the package (offer_package_room) gets its entry completed
    // around the data, which is then written once and goes to the disk while it is written.
    const std::optional<SheetInPlace> placed = sheet_in_place();
    // Data in the package that cannot stay where it is: the package is written anew around
    // copies of it.
    detail::File fresh;
    struct RemovedOnFailure {
        detail::File& file;
        ~RemovedOnFailure() { file.close_and_remove(); }  // nothing left once it became the package
    } fresh_guard{fresh};
    if (spill.is_in_package() && !placed) {
        fresh = detail::File::create_beside(path, ".part");
        note_package_opened();
    }
    detail::File& out = fresh.is_open() ? fresh : package;

    // While sheets are copied out of the spill, the shared strings are compressed on a helper
    // thread; their entry follows the sheets (a reader finds the parts through the package's
    // directory, whatever their order). (The future of std::async waits for the thread when it
    // goes, so however this function ends, the thread is done with the workbook's state before
    // anything is discarded.)
    std::future<void> shared_strings_done;
    if (has_shared_strings && spill.is_on_disk() && !placed) {
        try {
            shared_strings_done =
                std::async(std::launch::async, [this] { compress_shared_strings(); });
        } catch (const std::system_error&) {
            // No thread to be had: compressed below, one after the other.
        }
    }
    if (has_shared_strings && !shared_strings_done.valid()) {
        // The sheet data in the package goes to the disk meanwhile.
        if (placed)
            package.start_writing_to_disk();
        compress_shared_strings();
    }

    if (placed)
        out.write(placed->tail.data.data(), placed->tail.data.size());
    detail::ZipWriter zip(out, options.zip64_size_threshold, options.zip64_entry_threshold);
    zip.add_entry("[Content_Types].xml",
                  detail::deflate_part(detail::content_types_xml(entries, has_shared_strings)));
    zip.add_entry("_rels/.rels", detail::deflate_part(detail::root_relationships_xml()));
    zip.add_entry("xl/workbook.xml", detail::deflate_part(detail::workbook_xml(entries)));
    zip.add_entry(
        "xl/_rels/workbook.xml.rels",
        detail::deflate_part(detail::workbook_relationships_xml(entries, has_shared_strings)));
    zip.add_entry("xl/styles.xml", detail::deflate_part(detail::styles_xml(number_formats)));
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const Worksheet::Impl& sheet = *sheets[i]->impl_;
        const std::string number = std::to_string(i + 1);
        if (placed && placed->index == i) {
            zip.place_entry(sheet_entry_name(i), placed->sizes, 0);
        } else {
            write_streamed_entry(
                out, zip, sheet_entry_name(i), spill, sheet.head_xml(i == 0), sheet.body,
                detail::sheet_tail_xml(sheet.tables.size(), sheet.text_meant_ranges));
        }
        if (!sheet.tables.empty()) {
            zip.add_entry("xl/worksheets/_rels/sheet" + number + ".xml.rels",
                          detail::deflate_part(detail::sheet_relationships_xml(entries[i])));
            for (const auto& table : sheet.tables) {
                zip.add_entry("xl/tables/table" + std::to_string(table.id) + ".xml",
                              detail::deflate_part(detail::table_xml(table)));
            }
        }
    }
    if (has_shared_strings) {
        if (shared_strings_done.valid())
            shared_strings_done.get();
        write_streamed_entry(out, zip, "xl/sharedStrings.xml", shared_strings_spill,
                             detail::shared_strings_head_xml(shared_strings.reference_count(),
                                                             shared_strings.unique_count()),
                             shared_strings_body, std::string(detail::SHARED_STRINGS_TAIL_XML));
    }
    zip.finish();
    if (placed)
        package.write_at(0, placed->front.data(), placed->front.size());
    if (fresh.is_open()) {
        spill.close_and_remove();
        package.close_and_remove();
        package = std::move(fresh);
    }
}

void WorkbookState::note_package_opened() {
    static std::atomic<uint64_t> packages_opened{0};
    opened_order = packages_opened++;
}

void WorkbookState::discard_files() noexcept {
    for (auto& sheet : sheets) {
        sheet->impl_->deflate.reset();
    }
    package.close_and_remove();
    spill.close_and_remove();
    shared_strings_spill.close_and_remove();
}

Workbook::Workbook(std::filesystem::path path, WorkbookOptions options)
    : state_(std::make_unique<WorkbookState>()) {
    state_->path = std::move(path);
    state_->options = options;
    state_->shared_strings =
        detail::SharedStrings({options.max_shared_strings, options.max_shared_string_bytes});
    state_->spill = detail::Spill(state_->path, SPILL_MEMORY_BYTES);
    state_->shared_strings_spill = detail::Spill(state_->path, SHARED_STRINGS_SPILL_MEMORY_BYTES);
    std::filesystem::path folder = state_->path.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw Error(Error::Kind::FolderMissing,
                    "cannot write " + detail::quoted(state_->path) + ": the folder " +
                        detail::quoted(folder) + " does not exist",
                    Error::Details::file(state_->path));
    }
    check_target(state_->path);
    state_->package = detail::File::create_beside(state_->path, ".part");
    state_->note_package_opened();
}

Workbook::~Workbook() {
    if (state_ && state_->phase != WorkbookState::Phase::Closed)
        state_->discard_files();
}

Worksheet& Workbook::add_worksheet(std::string_view name) {
    WorkbookState& book = *state_;
    std::string quoted_name = "\"";
    quoted_name.append(name);
    quoted_name += '"';
    if (book.phase != WorkbookState::Phase::Open) {
        throw Error("cannot add the sheet " + quoted_name + ": the workbook is closed");
    }
    book.throw_if_broken();
    if (!is_valid_sheet_name(name)) {
        throw Error("cannot add the sheet " + quoted_name +
                    ": Excel sheet names have 1 to 31 characters, none of [ ] : * ? / \\, do not "
                    "begin or end with an apostrophe and are not \"History\"");
    }
    const std::string folded = detail::fold_case(name);
    for (const auto& sheet : book.sheets) {
        if (detail::fold_case(sheet->name()) == folded) {
            throw Error("cannot add the sheet " + quoted_name +
                        ": the workbook already has a sheet " + "\"" + sheet->name() + "\"");
        }
    }
    book.end_streaming();
    auto impl = std::make_unique<Worksheet::Impl>(book, std::string(name));
    Worksheet::Impl* raw = impl.get();
    book.sheets.push_back(std::unique_ptr<Worksheet>(new Worksheet(std::move(impl))));
    book.streaming = raw;
    return *book.sheets.back();
}

Worksheet* Workbook::get_worksheet_by_name(std::string_view name) {
    for (auto& sheet : state_->sheets) {
        if (sheet->name() == name)
            return sheet.get();
    }
    return nullptr;
}

uint32_t Workbook::number_format_style(std::string_view format_code) {
    WorkbookState& book = *state_;
    const std::string code(format_code);
    if (const auto found = book.number_format_styles.find(code);
        found != book.number_format_styles.end())
        return found->second;
    const detail::Utf16Measure measure = detail::measure_utf16(code, 255);
    if (code.empty() || !measure.valid || measure.units > 255) {
        throw Error("cannot add the number format \"" + code.substr(0, 40) +
                    "\": it must be 1 to 255 characters of valid UTF-8");
    }
    if (book.phase != WorkbookState::Phase::Open)
        throw Error("cannot add a number format: the workbook is closed");
    const auto style =
        static_cast<uint32_t>(detail::FIRST_NUMBER_FORMAT_STYLE + book.number_formats.size());
    book.number_formats.push_back(code);
    book.number_format_styles.emplace(code, style);
    return style;
}

size_t Workbook::number_format_count() const {
    return state_->number_formats.size();
}

std::optional<uint32_t> Workbook::existing_number_format_style(std::string_view format_code) const {
    const auto found = state_->number_format_styles.find(std::string(format_code));
    if (found == state_->number_format_styles.end())
        return std::nullopt;
    return found->second;
}

bool Workbook::is_closed() const {
    return state_->phase == WorkbookState::Phase::Closed;
}

const std::filesystem::path& Workbook::path() const {
    return state_->path;
}

void Workbook::close() {
    publish(true);
}

bool Workbook::close_without_replacing() {
    return publish(false);
}

void Workbook::prepare_close() {
    WorkbookState& book = *state_;
    if (book.phase != WorkbookState::Phase::Open)
        return;
    try {
        write_whole_package();
        book.package.start_writing_to_disk();
        book.release_memory();
        book.phase = WorkbookState::Phase::Prepared;
    } catch (const std::exception& failure) {
        book.fail(as_error(failure));
    }
}

void Workbook::close_together(std::span<Workbook* const> books) {
    // In the order their packages were opened: two of them may name one file (through a linked
    // folder), and the one opened later must be the one that stays, as after one close() after
    // the other.
    std::vector<WorkbookState*> prepared;
    for (Workbook* workbook : books) {
        workbook->prepare_close();
        if (workbook->state_->phase == WorkbookState::Phase::Prepared)
            prepared.push_back(workbook->state_.get());
    }
    std::sort(prepared.begin(), prepared.end(), [](const WorkbookState* a, const WorkbookState* b) {
        return a->opened_order < b->opened_order;
    });
    struct Folder {
        WorkbookState* opened_first = nullptr;
        std::size_t books = 0;
        bool synced_at_once = false;
    };
    std::map<std::filesystem::path, Folder> folders;
    std::vector<Folder*> folder_of;  // of each prepared workbook
    for (WorkbookState* book : prepared) {
        Folder& folder = folders[book->folder()];
        if (folder.opened_first == nullptr)
            folder.opened_first = book;
        ++folder.books;
        folder_of.push_back(&folder);
    }
    // One sync of a folder's file system instead of one per file. It reports a failed write since
    // the package opened first was opened, that is before any of the folder's packages was
    // written; after such a failure each is synced alone, which tells whose it was.
    for (auto& [path, folder] : folders) {
        folder.synced_at_once = folder.books >= MIN_BOOKS_TO_SYNC_AT_ONCE &&
                                folder.opened_first->package.sync_file_system();
    }
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        try {
            prepared[i]->package.close(!folder_of[i]->synced_at_once);
            prepared[i]->rename_over_target();
        } catch (const std::exception& failure) {
            prepared[i]->fail(as_error(failure));
        }
    }
    for (const auto& [path, folder] : folders)
        detail::disk_sync_requests().folder(path);
    for (WorkbookState* book : prepared) {
        if (book->phase == WorkbookState::Phase::Prepared)
            book->finish_closed();
    }
}

bool Workbook::publish(bool replace) {
    WorkbookState& book = *state_;
    if (book.phase == WorkbookState::Phase::Closed)
        return true;
    if (book.phase == WorkbookState::Phase::Failed)
        throw *book.failure;
    try {
        if (book.phase == WorkbookState::Phase::Open)
            write_whole_package();
        // On the disk before it gets its name: after a crash the path holds the old file or the
        // complete new one.
        book.package.close(true);
        if (replace) {
            book.rename_over_target();
        } else if (const std::error_code error =
                       platform::move_file_if_absent(book.package.path(), book.path)) {
            if (error != std::errc::file_exists) {
                throw Error(Error::Kind::CannotWrite,
                            "cannot write " + detail::quoted(book.path) + ": " + error.message(),
                            Error::Details::file(book.path, error.message()));
            }
            book.discard_files();
            book.phase = WorkbookState::Phase::Closed;
            return false;
        }
        detail::disk_sync_requests().folder(book.folder());
        book.finish_closed();
        return true;
    } catch (const std::exception& failure) {
        book.fail(as_error(failure));
        throw *book.failure;
    }
}

void Workbook::write_whole_package() {
    WorkbookState& book = *state_;
    book.end_streaming();
    book.throw_if_broken();
    if (book.sheets.empty())
        add_worksheet("Sheet1");
    book.end_streaming();
    book.write_package();
}

void WorkbookState::rename_over_target() {
    check_target(path);
    if (const auto failure = platform::replace_file(package.path(), path)) {
        throw Error(Error::Kind::CannotWrite,
                    "cannot write " + detail::quoted(path) + ": " + *failure,
                    Error::Details::file(path, *failure));
    }
}

std::filesystem::path WorkbookState::folder() const {
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

void WorkbookState::release_memory() {
    for (auto& sheet : sheets)
        sheet->impl_->deflate.reset();
    shared_strings = detail::SharedStrings();
}

void WorkbookState::finish_closed() {
    spill.close_and_remove();
    shared_strings_spill.close_and_remove();
    phase = Phase::Closed;
}

void WorkbookState::fail(Error error) noexcept {
    discard_files();
    phase = Phase::Failed;
    failure = std::move(error);
}

}  // namespace xlsx
