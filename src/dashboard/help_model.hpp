// The help and support view's rules: the illustration's files and its display size, and the
// support e-mail handed to the desktop. Its texts are interface texts (faq_content,
// custom_design_content). Front-end thread only.
#pragma once

#include <optional>
#include <string>

namespace dashboard {

class WindowModel;

struct IllustrationFiles {
    std::string light;
    std::string dark;
};

// Width 600; height the integer part of height x (600 / width), the ratio taken in double
// precision first (2980 x 596 gives 119, not 120). `width` must be positive.
struct DisplaySize {
    int width;
    int height;
    bool operator==(const DisplaySize&) const = default;
};
DisplaySize help_image_display_size(int width, int height);

class HelpModel {
  public:
    explicit HelpModel(WindowModel& window) : window_(window) {}

    // Both pictures in the resource directory; nothing (and no log line) when either is missing.
    std::optional<IllustrationFiles> illustration_files() const;

    // Hands the support link to the desktop; nothing is shown either way.
    void open_support();

  private:
    WindowModel& window_;
};

}  // namespace dashboard
