// What a view takes from the window besides its model: widget texts that follow the interface
// language and colours that follow the appearance. Every widget's text and accessible name go
// through here, so a language change reaches them all; the window calls retranslate() and
// recolor() after each change. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace gui {

class ViewHost {
  public:
    using Lookup = std::function<QString(std::string_view key)>;

    ViewHost(Lookup tr, bool dark) : tr_(std::move(tr)), dark_(dark) {}
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    QString tr(std::string_view key) const { return tr_(key); }
    bool dark() const { return dark_; }

    // `apply` gets the text under `key` now and after every language change.
    void keep_translated(std::string key, std::function<void(const QString&)> apply);
    // A label's plain text and accessible name.
    void label_text(QLabel* label, std::string key);
    // A button's text (an "&" shown as such) and accessible name.
    void button_text(QAbstractButton* button, std::string key);
    // The accessible name of a widget that shows no text of its own (a frame, an entry, a list).
    void accessible_name(QWidget* widget, std::string key);
    // The accessible name and tooltip of a button whose own text does not say what it does ("X").
    void name_and_tip(QWidget* widget, std::string key);

    // `apply` gets the effective appearance now and after every change.
    void keep_colored(std::function<void(bool dark)> apply);

    void retranslate();
    void recolor(bool dark);

  private:
    Lookup tr_;
    bool dark_;
    std::vector<std::pair<std::string, std::function<void(const QString&)>>> translated_;
    std::vector<std::function<void(bool)>> colored_;
};

}  // namespace gui
