// The dashboard's message boxes and file dialogs, behind one interface so that tests answer them
// in advance instead of opening them. Every box shows its title and text as plain text and is
// modal to the window given as parent. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace gui {

class Dialogs {
  public:
    enum class Box { Information, Warning, Error };

    virtual ~Dialogs() = default;

    // Returns when the box is dismissed.
    virtual void show_box(QWidget* parent, Box kind, const QString& title, const QString& text) = 0;

    // A question with two buttons, `yes` and `no`; true for yes. Closing it answers no.
    virtual bool ask(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                     const QString& no) = 0;

    // File dialogs return an empty result when cancelled. `filters` in Qt's form,
    // "CSV Dateien (*.csv);;Alle Dateien (*)"; each opens in `folder` (empty: Qt's choice).
    virtual QString open_file(QWidget* parent, const QString& filters, const QString& folder) = 0;
    virtual QStringList open_files(QWidget* parent, const QString& filters,
                                   const QString& folder) = 0;
    virtual QString existing_directory(QWidget* parent, const QString& folder) = 0;
    virtual QString save_file(QWidget* parent, const QString& filters,
                              const QString& default_suffix, const QString& folder) = 0;

    void information(QWidget* parent, const QString& title, const QString& text) {
        show_box(parent, Box::Information, title, text);
    }
    void warning(QWidget* parent, const QString& title, const QString& text) {
        show_box(parent, Box::Warning, title, text);
    }
    void error(QWidget* parent, const QString& title, const QString& text) {
        show_box(parent, Box::Error, title, text);
    }
};

// The real boxes and dialogs.
class QtDialogs : public Dialogs {
  public:
    void show_box(QWidget* parent, Box kind, const QString& title, const QString& text) override;
    bool ask(QWidget* parent, const QString& title, const QString& text, const QString& yes,
             const QString& no) override;
    QString open_file(QWidget* parent, const QString& filters, const QString& folder) override;
    QStringList open_files(QWidget* parent, const QString& filters, const QString& folder) override;
    QString existing_directory(QWidget* parent, const QString& folder) override;
    QString save_file(QWidget* parent, const QString& filters, const QString& default_suffix,
                      const QString& folder) override;
};

}  // namespace gui
