// Sheet names for the tabs merge: one sheet per input, named after the input's base name (the file
// name without its folder and its last extension) cut to 31 characters.
//
// Excel refuses some names and all duplicates, and a refused name would end the whole merge, so
// names are mended: [ ] : * ? / \, control characters and bytes that are no UTF-8 become "_";
// apostrophes at either end are removed; an empty name becomes "Sheet"; "History" (any case)
// becomes "History_"; a name that an earlier sheet already has (ignoring case, as Excel compares)
// gets " (2)", " (3)" ..., cut so that it stays within 31 characters.
//
// Characters are counted as Excel counts them (UTF-16 units), so a name never exceeds its limit.
// Pure functions are thread-safe; a SheetNamer belongs to one merge (one thread).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace batch {

// The input's base name cut to 31 characters, before any mending.
std::string sheet_base_name(const std::string& input_file);

// The name made acceptable to Excel (uniqueness aside); unchanged when Excel accepts it already.
std::string mend_sheet_name(std::string_view name);

class SheetNamer {
  public:
    // A name for input_file's sheet that Excel accepts and no earlier call handed out. When it
    // differs from sheet_base_name(input_file), a WARNING names the input and both names.
    std::string name_for(const std::string& input_file);
    // A further sheet of the input whose sheet name_for gave last (its table is longer than a
    // sheet): the next name that rule gives the same base name, " (2)" and on; no warning, the
    // long table has its own.
    std::string further_name_for(const std::string& input_file);

  private:
    bool taken(const std::string& name) const;
    std::string first_free(const std::string& mended);

    std::vector<std::string> folded_names_;
};

}  // namespace batch
