// The help and support view: its texts in both languages, the illustration's size and its light
// and dark pictures, unreadable pictures, and the support mail link handed to the desktop.
#include <cstdlib>
#include <optional>

#include <QImage>
#include <QPushButton>

#include "dashboard/support_link.hpp"
#include "gui/views/support_view.hpp"
#include "gui/widgets/help_image.hpp"
#include "gui_fixture.hpp"
#include "support/recording_desktop.hpp"

namespace gui_test {
namespace {

// Percent-encoded as a mail link needs it: %20 is a space, %28 and %29 are the brackets around the
// version. The subject stays German in both languages.
const std::string SUBJECT = "?subject=Orvanta%20%28v2.0%29%20Support-Anfrage";

// A PNG whose header claims a width of 0.
const std::string ZERO_WIDTH_PNG(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x00\x00\x00"
    "\x00\x14\x08\x02\x00\x00\x00\x2c\xae\xab\xc8\x00\x00\x00\x08\x49\x44\x41\x54\x78\x9c\x03"
    "\x00\x00\x00\x00\x01\x48\x06\x89\xd2\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    65);

TEST(HelpImage, DisplaySizeCutsTheScaledHeightTowardZero) {
    struct Case {
        int width, height, shown_height;
    };
    // The height is 600 * height / width without its fraction: 1000 x 333 gives 199.8 and so 199,
    // and 6000 x 1 gives 0.1 and so 0. For 2980 x 596 the exact result is 120, yet 119 is
    // expected, which needs a floating-point scale that lands just below 120. A change to integer
    // arithmetic would give 120 and fail this row.
    for (const auto& c : {Case{1200, 500, 250}, Case{1000, 333, 199}, Case{2980, 596, 119},
                          Case{600, 600, 600}, Case{300, 1, 2}, Case{6000, 1, 0}}) {
        EXPECT_EQ(gui::help_image_display_size(c.width, c.height), QSize(600, c.shown_height))
            << c.width << " x " << c.height;
    }
}

class SupportViewTest : public DashboardTest {
  protected:
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves just this helper:
    // the test itself goes on without the picture.
    void write_picture(const char* name, int width, int height, const QColor& color) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(QString::fromStdString((base / name).string()), "PNG"));
    }

    // Picks the lines by the wording of the log message, so a changed message makes the tests that
    // expect no line pass without checking anything.
    std::vector<std::string> illustration_log_lines() const {
        std::vector<std::string> found;
        for (const auto& line : base.log_entries()) {
            if (line.find("Design-Hilfegrafik") != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    // The colour in the middle of the picture the label shows now.
    static QColor shown_color(const QLabel* label) {
        // The middle is taken from the pixmap's own pixel size, not the label's, so it also holds
        // on a display with a scale factor.
        const QImage image = label->pixmap().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
};

TEST_F(SupportViewTest, IllustrationTakesTheLightPicturesSizeAndSwapsWithTheAppearance) {
    write_picture("XL_light_table.png", 2980, 596, Qt::white);
    // Scaled by itself this picture would be 600 x 800. It still has to be drawn at 600 x 119,
    // since the light picture sets the size for both.
    write_picture("XL_dark_table.png", 300, 400, Qt::black);  // other proportions
    auto& app = open_window(R"({"appearance_mode": "Light"})");
    const QLabel* picture = app.support_view().illustration();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(600, 119));
    EXPECT_TRUE(picture->text().isEmpty());
    // Measured in device-independent units, because the pixmap may hold more pixels than that on a
    // scaled display.
    EXPECT_EQ(picture->pixmap().deviceIndependentSize().toSize(), QSize(600, 119));
    EXPECT_EQ(shown_color(picture), QColor(Qt::white));

    // The label pointer taken before is used again after each change, so the pictures must be
    // swapped inside the same label and not by building a new one.
    app.model().window.change_appearance("Dark");
    EXPECT_EQ(shown_color(picture), QColor(Qt::black));
    EXPECT_EQ(picture->pixmap().deviceIndependentSize().toSize(), QSize(600, 119));
    app.model().window.change_appearance("Light");
    EXPECT_EQ(shown_color(picture), QColor(Qt::white));
    EXPECT_TRUE(illustration_log_lines().empty());
}

TEST_F(SupportViewTest, MissingOrUnreadablePicturesLeaveTheRestOfTheView) {
    struct Case {
        const char* what;
        std::optional<std::string> light;  // file content; nothing: no file
        std::optional<std::string> dark;
        bool logged;
    };
    // The content "png" is a marker that stands for a real picture of 1200 x 500; other contents
    // are written to the file as they are. A missing file is no error and logs nothing, while a
    // file that is there but cannot be used logs one line.
    const Case cases[] = {
        {"only the light picture", std::string("png"), std::nullopt, false},
        {"only the dark picture", std::nullopt, std::string("png"), false},
        {"light picture is not an image", std::string("kein Bild"), std::string("png"), true},
        {"dark picture is not an image", std::string("png"), std::string(""), true},
        {"light picture without width", ZERO_WIDTH_PNG, std::string("png"), true},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left behind. fs::remove merely returns false when there is
        // no such file.
        fs::remove(base / "XL_light_table.png");
        fs::remove(base / "XL_dark_table.png");
        for (const auto& [name, content] :
             {std::pair{"XL_light_table.png", c.light}, std::pair{"XL_dark_table.png", c.dark}}) {
            if (!content) {
                continue;
            }
            if (*content == "png") {
                write_picture(name, 1200, 500, Qt::gray);
            } else {
                test_support::write_file(base / name, *content);
            }
        }
        // The log grows over the whole loop, so the lines present before this window opened are
        // counted and cut off again below.
        const std::size_t logged_before = illustration_log_lines().size();
        auto& app = open_window();
        // One usable picture is not enough: without both there is no illustration, but the mail
        // button must still be there.
        EXPECT_EQ(app.support_view().illustration(), nullptr) << c.what;
        EXPECT_NE(find<QPushButton>("btn_mail"), nullptr) << c.what;
        auto lines = illustration_log_lines();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(logged_before));
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u) << c.what;
            // The expected start ends at "XL_", which fits the path of either picture, so one
            // check serves the light and the dark cases.
            EXPECT_TRUE(lines[0].starts_with("ERROR - Fehler beim Laden der Design-Hilfegrafik: " +
                                             (base / "XL_").string()))
                << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << c.what;
        }
        // Closes the window so that the next case opens a new one, which has to load that case's
        // pictures.
        window.reset();
    }
}

TEST_F(SupportViewTest, TextsFollowTheLanguageButTheMailLinkDoesNot) {
    auto& app = open_window();
    test_support::RecordingDesktop desktop;
    // Declared after the recorder, so it is destroyed first and the recorder outlives its use as
    // the desktop.
    platform::ScopedDesktop recording(desktop);
    EXPECT_EQ(find<QLabel>("lbl_support_title")->text(), "Hilfe & Support");
    EXPECT_TRUE(find<QLabel>("lbl_faq")->text().startsWith(
        "Willkommen beim Support für Orvanta Premium!\n\nFAQ:\n"));
    EXPECT_EQ(find<QLabel>("lbl_custom_design_help_title")->text(),
              "Benutzerdefinierte Designs nutzen");
    EXPECT_TRUE(find<QLabel>("lbl_custom_design_content")
                    ->text()
                    .endsWith("\n\nHier sehen Sie, wo Sie die Namen in Microsoft Excel finden:"));
    EXPECT_EQ(find<QPushButton>("btn_mail")->text(), "E-Mail an Support senden");
    // Clicked once in German and once more after the change to English; the two recorded calls are
    // compared together below.
    find<QPushButton>("btn_mail")->click();

    app.model().window.change_language("English");
    EXPECT_EQ(find<QLabel>("lbl_support_title")->text(), "Help & Support");
    EXPECT_TRUE(
        find<QLabel>("lbl_faq")->text().startsWith("Welcome to Orvanta Premium Support!\n"));
    EXPECT_EQ(find<QLabel>("lbl_custom_design_help_title")->text(), "Using Custom Designs");
    EXPECT_TRUE(
        find<QLabel>("lbl_custom_design_content")
            ->text()
            .startsWith("If you want to use a design that is not listed in the templates,"));
    EXPECT_EQ(find<QPushButton>("btn_mail")->text(), "Send Email to Support");
    find<QPushButton>("btn_mail")->click();

    const std::string link = "mailto:" + dashboard::support_address() + SUBJECT;
    using Call = test_support::RecordingDesktop::Call;
    using Kind = test_support::RecordingDesktop::Kind;
    // Two equal entries prove both that each click opened the link once and that the language did
    // not alter it.
    EXPECT_EQ(desktop.calls(), (std::vector<Call>{{Kind::Url, link, ""}, {Kind::Url, link, ""}}));
    EXPECT_TRUE(dialogs.boxes.empty());

    // A desktop that cannot open it: nothing to see either.
    desktop.fail_openings_with("kein Mailprogramm");
    find<QPushButton>("btn_mail")->click();
    EXPECT_TRUE(dialogs.boxes.empty());
}

// Sets an environment variable for the lifetime of a scope.
class ScopedVariable {
  public:
    // Keeps the name as a bare pointer, so it must outlive the object, as a string literal does.
    // The old value is copied, because the text getenv points to may change with the setenv that
    // follows.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist before is removed again and not left behind empty, since
    // programs can tell the two apart.
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(SupportViewTest, MailLinkReachesXdgOpenAsOneArgument) {
    // A stand-in for xdg-open first on the PATH writes down the arguments it was started with.
    const fs::path bin = base / "bin";
    fs::create_directory(bin);
    const fs::path record = base / "xdg-open-arguments";
    // printf repeats its format, so the record holds the argument count on the first line and then
    // one argument per line. The text goes to a ".part" file that is renamed when complete;
    // without that, the test could see the record while it is still being written.
    test_support::write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" +
                                                   record.string() + ".part' && mv '" +
                                                   record.string() + ".part' '" + record.string() +
                                                   "'\n");
    // Without the execute permission the search along the PATH would pass over the script.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    // The old PATH stays behind the new folder because the script itself needs mv. The whole
    // string is built before the constructor calls setenv, so the pointer from getenv is still
    // good when it is read.
    ScopedVariable search("PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
    ScopedVariable display("DISPLAY", ":97");

    open_window();
    find<QPushButton>("btn_mail")->click();
    // The script runs in a process of its own, so its record may appear some time after click()
    // has returned.
    ASSERT_TRUE(wait_until([&] { return fs::exists(record); }));
    // The leading 1 is the argument count: a link split or cut up on its way would give another
    // number or another text.
    EXPECT_EQ(test_support::read_file(record),
              "1\nmailto:" + dashboard::support_address() + SUBJECT + "\n");
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(SupportViewTest, SupportAddressIsAPlainAddress) {
    const std::string address = dashboard::support_address();
    EXPECT_NE(address.find('@'), std::string::npos) << address;
    // The address is joined into the link as it is. A "?" in it would start the header fields too
    // early, "&" would separate them and "%" would begin an escape.
    EXPECT_EQ(address.find_first_of(" ?&#%\"<>"), std::string::npos) << address;
}

}  // namespace
}  // namespace gui_test
