// A value the window owns and widgets show: the dashboard's control variables.
//
// set() changes the value and updates every bound widget; it never runs a handler, because
// handlers are connected to user-only signals (clicked, textActivated, textEdited). A widget that
// the user changed calls set() itself before its handler runs. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gui {

template <class T>
class ControlVariable {
  public:
    explicit ControlVariable(T initial) : value_(std::move(initial)) {}
    ControlVariable(const ControlVariable&) = delete;
    ControlVariable& operator=(const ControlVariable&) = delete;

    const T& get() const { return value_; }

    void set(T value) {
        value_ = std::move(value);
        for (const auto& show : shows_) {
            show(value_);
        }
    }

    // `show` puts a value on a widget; it must skip the widget's own change when the widget
    // already shows the value, so that typing does not move the cursor.
    void bind(std::function<void(const T&)> show) {
        show(value_);
        shows_.push_back(std::move(show));
    }

  private:
    T value_;
    std::vector<std::function<void(const T&)>> shows_;
};

using BoolVar = ControlVariable<bool>;
using TextVar = ControlVariable<std::string>;

}  // namespace gui
