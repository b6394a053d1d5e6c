#include "config/translations.hpp"

namespace config {

namespace {

// Worded for the platform the program runs on: the switches below it create Explorer entries and
// shortcuts on Windows, file-manager actions and launchers elsewhere.
#ifdef _WIN32
constexpr const char* INTEGRATION_TITLE_DE = "Windows-Integration";
constexpr const char* INTEGRATION_TITLE_EN = "Windows Integration";
#else
constexpr const char* INTEGRATION_TITLE_DE =
    "System-Integration (Dateimanager, Desktop, Anwendungsmenü)";
constexpr const char* INTEGRATION_TITLE_EN =
    "System Integration (file manager, desktop, application menu)";
#endif

TextTable german() {
    return {
        {"nav_single", "Einzel-Konvertierung"},
        {"nav_batch", "Batch-Verarbeitung"},
        {"nav_merge", "Zusammenführen"},
        {"nav_settings", "Einstellungen"},
        {"nav_help", "Hilfe & Support"},
        {"lang_label", "Sprache / Language:"},

        {"label_design", "Excel-Design:"},
        {"label_preview", "Live-Vorschau (5x5)"},
        {"label_appearance", "Erscheinungsbild:"},
        {"label_delimiter", "Trennzeichen (Delimiter):"},
        {"label_encoding", "Zeichenkodierung (Encoding):"},
        {"label_output_dir", "Ausgabe-Verzeichnis (Leer = Quellordner):"},
        {"label_target_file", "Ziel-Datei:"},
        {"label_custom_design_help", "Benutzerdefinierte Designs nutzen"},
        {"placeholder_csv", "CSV-Datei auswählen..."},

        {"btn_browse", "Durchsuchen"},
        {"btn_convert", "Konvertieren"},
        {"btn_add_files", "Dateien hinzufügen"},
        {"btn_add_folder", "Ordner hinzufügen"},
        {"btn_remove_selected", "Auswahl entfernen"},
        {"btn_clear_list", "Liste leeren"},
        {"btn_clear_file", "Datei leeren"},
        {"btn_clear_output_dir", "Ausgabe-Verzeichnis leeren"},
        {"label_file_list", "Dateiliste"},
        {"btn_run_batch", "Batch-Konvertierung starten"},
        {"btn_run_merge", "Dateien zusammenführen"},
        {"btn_save_as", "Speichern unter..."},
        {"btn_choose_folder", "Ordner wählen"},
        {"btn_send_support_mail", "E-Mail an Support senden"},

        {"radio_merge_tabs", "In separate Tabs (Tabellenblätter)"},
        {"radio_merge_append", "Daran anhängen (Gleiche Spalten)"},
        {"opt_auto_detect", "Auto-Erkennung"},
        {"opt_comma", "Komma (,)"},
        {"opt_semicolon", "Semikolon (;)"},
        {"opt_tab", "Tab (TSV)"},
        {"opt_explorer", "Ordner nach Konvertierung öffnen"},
        {"opt_open_file", "Excel-Datei direkt öffnen"},
        {"opt_header", "Header bereinigen (Leerzeichen etc.)"},
        {"opt_freeze", "Oberste Zeile fixieren"},
        {"opt_filter", "Filter (AutoFilter) aktivieren"},
        {"opt_detect_values", "Zahlen und Datumswerte erkennen"},
        {"opt_integ_context", "Kontext-Menü (Rechtsklick auf .csv)"},
        {"opt_integ_desktop", "Desktop-Verknüpfung"},
        {"opt_integ_startmenu", "Startmenü-Eintrag"},

        {"info", "Hinweis"},
        {"error", "Fehler"},
        {"done", "Fertig"},
        {"msg_single_mode_limit",
         "Im Einzel-Modus wurde nur die erste Datei übernommen. Nutzen Sie "
         "'Batch-Verarbeitung' für mehrere Dateien."},
        {"msg_add_files", "Bitte Dateien hinzufügen."},
        {"msg_batch_done", "{} von {} Dateien konvertiert."},
        {"msg_merge_min", "Mindestens 2 Dateien auswählen."},
        {"msg_merge_target", "Bitte ein Ziel angeben."},
        {"msg_merge_done", "Dateien erfolgreich zusammengeführt:\n{}"},
        {"err_not_csv", "Übersprungen: {} ist keine CSV-Datei."},
        {"err_batch_failed", "Die Batch-Verarbeitung wurde abgebrochen:\n{}"},
        {"err_merge_failed", "Das Zusammenführen wurde abgebrochen:\n{}"},
        {"err_settings_not_saved",
         "Die Einstellungen konnten nicht in config.json gespeichert werden:\n{}\n\nDie "
         "Änderung wurde zurückgenommen."},
        {"btn_cancel", "Abbrechen"},
        {"label_progress", "{} von {} Dateien – {}"},
        {"msg_batch_stopped", "Angehalten: {} von {} Dateien konvertiert."},
        {"msg_merge_stopped", "Zusammenführen abgebrochen."},
        {"msg_batch_failed_list", "Nicht konvertiert:"},
        {"msg_batch_more", "… und {} weitere (siehe Orvanta.log)"},
        {"msg_spread_tables", "Länger als ein Excel-Blatt, auf weiteren Blättern fortgesetzt:"},
        {"msg_spread_table", "{}: {} Blätter"},
        {"err_merge_target_is_input",
         "Die Ziel-Datei ist eine der Dateien in der Liste und würde überschrieben:\n{}"},

        {"integ_frame", INTEGRATION_TITLE_DE},

        {"faq_content",
         "Willkommen beim Support für Orvanta Premium!\n"
         "\n"
         "FAQ:\n"
         "F: Wo landet meine konvertierte Excel-Datei?\n"
         "A: Standardmäßig wird sie im gleichen Ordner wie die Quell-CSV gespeichert.\n"
         "Du kannst in den Einstellungen aber auch einen festen Ordner definieren.\n"
         "\n"
         "F: Kann ich meine eigenen Excel-Designs nutzen?\n"
         "A: Ja! Wähle bei Design 'Benutzerdefiniert' und trage den internen Excel-Namen ein\n"
         "(z.B. TableStyleMedium 2).\n"
         "\n"
         "F: Ich habe Fehler beim Konvertieren.\n"
         "A: Bitte sende uns dein Log-File zu. Klicke dazu auf den folgenden Button und\n"
         "hänge die Datei 'Orvanta.log' aus dem Programmverzeichnis an deine E-Mail an!"},
        {"custom_design_content",
         "Wenn Sie ein Design nutzen möchten, das nicht in der Vorlagenliste aufgeführt ist,\n"
         "können Sie den internen Namen der Excel-Tabellenformatvorlage direkt eingeben.\n"
         "\n"
         "1. Wählen Sie im Dropdown 'Benutzerdefiniert...'.\n"
         "2. Geben Sie im Textfeld rechts daneben den Namen ein (z.B. 'TableStyleMedium 17').\n"
         "3. Orvanta wendet diesen Style beim Export automatisch an.\n"
         "\n"
         "Hier sehen Sie, wo Sie die Namen in Microsoft Excel finden:"},
    };
}

TextTable english() {
    return {
        {"nav_single", "Single Conversion"},
        {"nav_batch", "Batch Processing"},
        {"nav_merge", "Merge Files"},
        {"nav_settings", "Settings"},
        {"nav_help", "Help & Support"},
        {"lang_label", "Language / Sprache:"},

        {"label_design", "Excel Design:"},
        {"label_preview", "Live Preview (5x5)"},
        {"label_appearance", "Appearance:"},
        {"label_delimiter", "Delimiter:"},
        {"label_encoding", "Encoding:"},
        {"label_output_dir", "Output Directory (Empty = source folder):"},
        {"label_target_file", "Target File:"},
        {"label_custom_design_help", "Using Custom Designs"},
        {"placeholder_csv", "Select CSV file..."},

        {"btn_browse", "Browse"},
        {"btn_convert", "Convert"},
        {"btn_add_files", "Add Files"},
        {"btn_add_folder", "Add Folder"},
        {"btn_remove_selected", "Remove Selected"},
        {"btn_clear_list", "Clear List"},
        {"btn_clear_file", "Clear file"},
        {"btn_clear_output_dir", "Clear output folder"},
        {"label_file_list", "File list"},
        {"btn_run_batch", "Start Batch Conversion"},
        {"btn_run_merge", "Merge Files Now"},
        {"btn_save_as", "Save as..."},
        {"btn_choose_folder", "Select Folder"},
        {"btn_send_support_mail", "Send Email to Support"},

        {"radio_merge_tabs", "Into separate tabs (worksheets)"},
        {"radio_merge_append", "Append (same columns)"},
        {"opt_auto_detect", "Auto Detect"},
        {"opt_comma", "Comma (,)"},
        {"opt_semicolon", "Semicolon (;)"},
        {"opt_tab", "Tab (TSV)"},
        {"opt_explorer", "Open folder after conversion"},
        {"opt_open_file", "Open Excel file immediately"},
        {"opt_header", "Clean headers (spaces etc.)"},
        {"opt_freeze", "Freeze top row"},
        {"opt_filter", "Enable filtering (AutoFilter)"},
        {"opt_detect_values", "Detect numbers and dates"},
        {"opt_integ_context", "Context Menu (Right-click on .csv)"},
        {"opt_integ_desktop", "Desktop Shortcut"},
        {"opt_integ_startmenu", "Start Menu Entry"},

        {"info", "Info"},
        {"error", "Error"},
        {"done", "Done"},
        {"msg_single_mode_limit",
         "In single mode, only the first file was imported. Use 'Batch Processing' for "
         "multiple files."},
        {"msg_add_files", "Please add files."},
        {"msg_batch_done", "Converted {} of {} files."},
        {"msg_merge_min", "Select at least 2 files."},
        {"msg_merge_target", "Please specify a target file."},
        {"msg_merge_done", "Files merged successfully:\n{}"},
        {"err_not_csv", "Skipped: {} is not a CSV file."},
        {"err_batch_failed", "Batch processing stopped:\n{}"},
        {"err_merge_failed", "Merging stopped:\n{}"},
        {"err_settings_not_saved",
         "The settings could not be saved to config.json:\n{}\n\nThe change was undone."},
        {"btn_cancel", "Cancel"},
        {"label_progress", "{} of {} files – {}"},
        {"msg_batch_stopped", "Stopped: converted {} of {} files."},
        {"msg_merge_stopped", "Merge cancelled."},
        {"msg_batch_failed_list", "Not converted:"},
        {"msg_batch_more", "… and {} more (see Orvanta.log)"},
        {"msg_spread_tables", "Longer than one Excel sheet, continued on further sheets:"},
        {"msg_spread_table", "{}: {} sheets"},
        {"err_merge_target_is_input",
         "The target file is one of the listed files and would be overwritten:\n{}"},

        {"integ_frame", INTEGRATION_TITLE_EN},

        {"faq_content",
         "Welcome to Orvanta Premium Support!\n"
         "\n"
         "FAQ:\n"
         "Q: Where does my converted Excel file go?\n"
         "A: By default, it is saved in the same folder as the source CSV.\n"
         "You can define a fixed folder in the settings.\n"
         "\n"
         "Q: Can I use my own Excel designs?\n"
         "A: Yes! Select 'Custom...' in the design dropdown and enter the internal Excel name\n"
         "(e.g., TableStyleMedium 2).\n"
         "\n"
         "Q: I have errors during conversion.\n"
         "A: Please send us your log file. Click the button below and\n"
         "attach the 'Orvanta.log' file from the program directory to your email!"},
        {"custom_design_content",
         "If you want to use a design that is not listed in the templates,\n"
         "you can enter the internal name of the Excel table style directly.\n"
         "\n"
         "1. Select 'Custom...' in the dropdown.\n"
         "2. Enter the name in the text field on the right (e.g., 'TableStyleMedium 17').\n"
         "3. Orvanta will automatically apply this style during export.\n"
         "\n"
         "Here is where you can find the names in Microsoft Excel:"},
    };
}

}  // namespace

const std::map<std::string, TextTable, std::less<>>& TRANSLATIONS() {
    static const std::map<std::string, TextTable, std::less<>> table = {
        {"de", german()},
        {"en", english()},
    };
    return table;
}

std::string translate(std::string_view language, std::string_view key) {
    const auto& tables = TRANSLATIONS();
    auto table = tables.find(language);
    if (table == tables.end()) {
        table = tables.find("de");
    }
    auto text = table->second.find(key);
    return text == table->second.end() ? std::string(key) : text->second;
}

std::string fill_placeholders(std::string_view text,
                              std::initializer_list<std::string_view> values) {
    std::string filled;
    filled.reserve(text.size());
    auto value = values.begin();
    std::size_t position = 0;
    while (position < text.size()) {
        const auto placeholder = text.find("{}", position);
        if (placeholder == std::string_view::npos || value == values.end()) {
            break;
        }
        filled.append(text.substr(position, placeholder - position));
        filled.append(*value++);
        position = placeholder + 2;
    }
    filled.append(text.substr(position));
    return filled;
}

}  // namespace config
