#include "gui/dialogs.hpp"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace gui {

void QtDialogs::show_box(QWidget* parent, Box kind, const QString& title, const QString& text) {
    QMessageBox box(parent);
    box.setObjectName("message_box");
    box.setIcon(kind == Box::Information ? QMessageBox::Information
                : kind == Box::Warning   ? QMessageBox::Warning
                                         : QMessageBox::Critical);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setAccessibleName(title);
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

bool QtDialogs::ask(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                    const QString& no) {
    QMessageBox box(parent);
    box.setObjectName("question_box");
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setAccessibleName(title);
    QPushButton* yes_button = box.addButton(yes, QMessageBox::YesRole);
    QPushButton* no_button = box.addButton(no, QMessageBox::NoRole);
    // Return alone must not replace a file.
    box.setDefaultButton(no_button);
    box.setEscapeButton(no_button);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == yes_button;
}

QString QtDialogs::open_file(QWidget* parent, const QString& filters, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, filters);
}

QStringList QtDialogs::open_files(QWidget* parent, const QString& filters, const QString& folder) {
    return QFileDialog::getOpenFileNames(parent, QString(), folder, filters);
}

QString QtDialogs::existing_directory(QWidget* parent, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, QString(), folder);
}

QString QtDialogs::save_file(QWidget* parent, const QString& filters, const QString& default_suffix,
                             const QString& folder) {
    QFileDialog dialog(parent, QString(), folder, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(default_suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().first();
}

}  // namespace gui
