#include "gui/dialogs.hpp"

#include <QFileDialog>
#include <QMessageBox>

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

QString QtDialogs::open_file(QWidget* parent, const QString& filters) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filters);
}

QStringList QtDialogs::open_files(QWidget* parent, const QString& filters) {
    return QFileDialog::getOpenFileNames(parent, QString(), QString(), filters);
}

QString QtDialogs::existing_directory(QWidget* parent) {
    return QFileDialog::getExistingDirectory(parent);
}

QString QtDialogs::save_file(QWidget* parent, const QString& filters,
                             const QString& default_suffix) {
    QFileDialog dialog(parent, QString(), QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(default_suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().first();
}

}  // namespace gui
