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
        {"msg_merge_replace", "Die Datei gibt es schon:\n{}\n\nSoll sie ersetzt werden?"},
        {"btn_yes", "Ja"},
        {"btn_no", "Nein"},
        {"mark_converted", "Konvertiert"},
        {"mark_failed", "Nicht konvertiert: {}"},
        {"mark_failed_unknown", "Nicht konvertiert"},

        {"info_sample", "Beispieltabelle"},
        {"info_reading", "Datei wird gelesen …"},
        {"info_unreadable", "Beispieltabelle – Datei nicht lesbar: {}"},
        {"info_not_found", "Beispieltabelle – Datei nicht gefunden"},
        {"info_no_table", "Beispieltabelle – die Datei enthält keine Tabelle"},
        {"info_comma", "Komma"},
        {"info_semicolon", "Semikolon"},
        {"info_tab", "Tabulator"},
        {"info_pipe", "Senkrechter Strich"},
        {"info_space", "Leerzeichen"},
        {"info_other_delimiter", "Trennzeichen „{}“"},
        {"info_preamble_line", "1 Zeile vor der Tabelle"},
        {"info_preamble_lines", "{} Zeilen vor der Tabelle"},
        {"info_no_header", "ohne Kopfzeile"},
        {"info_column", "1 Spalte"},
        {"info_columns", "{} Spalten"},
        {"info_columns_shown", "{} von {} Spalten"},
        // The engine's own German texts (log, terminal, causes) as patterns, "{}" standing for
        // any text; the English table holds their twins for an English window.
        {"engine_not_csv", "Keine CSV-Datei"},
        {"engine_not_found", "Datei nicht gefunden"},
        {"engine_unknown", "Unbekannter Fehler"},
        {"engine_encoding_failed",
         "Encoding-Erkennung fehlgeschlagen \u2013 keine lesbare Kodierung gefunden."},
        {"engine_hint_path", "Pfad und Dateinamen prüfen."},
        {"engine_hint_rights",
         "Leserechte der Datei prüfen oder die Datei schließen, falls ein anderes Programm sie "
         "sperrt."},
        {"engine_utf8_bytes", "Ungültige UTF-8-Bytefolge ab Byte {}."},
        {"engine_hint_not_utf8",
         "Die Datei ist nicht UTF-8-kodiert; eine Kodierung wie Windows-1252 wählen."},
        {"engine_utf16_bytes",
         "Ungültige UTF-16-Folge (einzelnes Surrogat oder unvollständiges Zeichen am Dateiende) ab "
         "Byte {}."},
        {"engine_hint_utf16",
         "Die Datei ist beschädigt; sie erneut als Unicode-Text oder UTF-8 exportieren."},
        {"engine_cp1252_byte", "Das Byte {} ist in Windows-1252 nicht belegt."},
        {"engine_hint_not_cp1252",
         "Die Datei ist nicht Windows-1252-kodiert; ISO-8859-1 (Latin-1) wählen."},
        {"engine_byte_undefined", "Das Byte {} ist in {} nicht belegt."},
        {"engine_hint_other_encoding", "Eine andere Kodierung wählen."},
        {"engine_folder", "Der Pfad ist ein Ordner, keine Datei."},
        {"engine_hint_csv_file", "Eine CSV-Datei angeben."},
        {"engine_not_regular", "Der Pfad ist {}, keine gewöhnliche Datei."},
        {"engine_hint_files_only",
         "Nur Dateien werden gelesen; den Inhalt zuerst in eine CSV-Datei schreiben."},
        {"engine_cannot_open", "Die Datei kann nicht geöffnet werden ({})."},
        {"engine_read_error", "Lesefehler ({})."},
        {"engine_hint_complete", "Prüfen, ob die Datei vollständig und zugänglich ist."},
        {"engine_shortened",
         "Die Datei wurde während des Lesens gekürzt (sie endet nun nach {} Bytes)."},
        {"engine_hint_wait",
         "Warten, bis das schreibende Programm fertig ist, und erneut konvertieren."},
        {"engine_unreadable_start", "Der Textanfang ist nicht als {} lesbar (Byte {})."},
        {"engine_utf32", "Die Datei ist UTF-32-kodiert; diese Kodierung wird nicht gelesen."},
        {"engine_hint_export", "Die Datei als CSV-Text (UTF-8) exportieren."},
        {"engine_not_text_kind", "Die Datei ist keine Textdatei, sondern {}."},
        {"engine_not_text_nul",
         "Die Datei ist keine Textdatei: {} der {} Bytes am Dateianfang sind Nullbytes."},
        {"engine_workbook", "Die Datei ist eine Excel-Arbeitsmappe, keine CSV-Datei."},
        {"engine_hint_workbook",
         "Die Arbeitsmappe direkt in Excel öffnen oder dort als CSV speichern."},
        {"engine_cannot_read", "Die Datei kann nicht gelesen werden."},
        {"engine_pipe", "eine Pipe (FIFO)"},
        {"engine_device", "ein Gerät"},
        {"engine_socket", "ein Socket"},
        {"engine_no_regular", "keine gewöhnliche Datei"},
        {"engine_png", "ein PNG-Bild"},
        {"engine_jpeg", "ein JPEG-Bild"},
        {"engine_gif", "ein GIF-Bild"},
        {"engine_pdf", "ein PDF-Dokument"},
        {"engine_zip", "ein ZIP-Archiv"},
        {"engine_gzip", "ein gzip-Archiv"},
        {"engine_executable", "ein ausführbares Programm"},
        {"engine_old_office", "eine alte Office-Datei"},
        {"engine_binary", "eine Binärdatei"},
        {"engine_internal_write", "Interner Fehler beim Schreiben der Excel-Datei: {}"},
        {"engine_too_many_rows",
         "Zeile {} im Blatt \"{}\": ein Excel-Blatt fasst höchstens {} Zeilen."},
        {"engine_too_many_columns",
         "Spalte {} im Blatt \"{}\": ein Excel-Blatt fasst höchstens {} Spalten."},
        {"engine_invalid_text",
         "Zelle {} im Blatt \"{}\" kann nicht geschrieben werden: der Text ist kein gültiges "
         "UTF-8."},
        {"engine_folder_missing",
         "Die Excel-Datei {} kann nicht geschrieben werden: der Ordner {} existiert nicht."},
        {"engine_target_folder",
         "Die Excel-Datei {} kann nicht geschrieben werden: der Pfad ist ein Ordner."},
        {"engine_read_only", "Die Excel-Datei {} darf nicht überschrieben werden{}."},
        {"engine_cannot_create", "Im Ordner von {} kann keine Datei angelegt werden{}."},
        {"engine_cannot_write", "Die Datei {} kann nicht geschrieben werden{}."},
        {"engine_cannot_read_file", "Die Datei {} kann nicht gelesen werden{}."},
        {"engine_compression", "Die Daten der Excel-Datei konnten nicht komprimiert werden."},
        {"engine_write_error", "Fehler beim Schreiben der Excel-Datei: {}"},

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
        {"msg_merge_replace", "The file exists already:\n{}\n\nDo you want to replace it?"},
        {"btn_yes", "Yes"},
        {"btn_no", "No"},
        {"mark_converted", "Converted"},
        {"mark_failed", "Not converted: {}"},
        {"mark_failed_unknown", "Not converted"},

        {"info_sample", "Sample table"},
        {"info_reading", "Reading the file …"},
        {"info_unreadable", "Sample table – file not readable: {}"},
        {"info_not_found", "Sample table – file not found"},
        {"info_no_table", "Sample table – the file holds no table"},
        {"info_comma", "Comma"},
        {"info_semicolon", "Semicolon"},
        {"info_tab", "Tab"},
        {"info_pipe", "Vertical bar"},
        {"info_space", "Space"},
        {"info_other_delimiter", "Delimiter “{}”"},
        {"info_preamble_line", "1 line above the table"},
        {"info_preamble_lines", "{} lines above the table"},
        {"info_no_header", "no header row"},
        {"info_column", "1 column"},
        {"info_columns", "{} columns"},
        {"info_columns_shown", "{} of {} columns"},
        {"engine_not_csv", "Not a CSV file"},
        {"engine_not_found", "File not found"},
        {"engine_unknown", "Unknown error"},
        {"engine_encoding_failed", "Encoding detection failed \u2013 no readable encoding found."},
        {"engine_hint_path", "Check the path and the file name."},
        {"engine_hint_rights",
         "Check the read permissions of the file, or close it if another program locks it."},
        {"engine_utf8_bytes", "Invalid UTF-8 byte sequence from byte {}."},
        {"engine_hint_not_utf8",
         "The file is not UTF-8 encoded; choose an encoding such as Windows-1252."},
        {"engine_utf16_bytes",
         "Invalid UTF-16 sequence (a lone surrogate or an incomplete character at the end of the "
         "file) from byte {}."},
        {"engine_hint_utf16", "The file is damaged; export it again as Unicode text or UTF-8."},
        {"engine_cp1252_byte", "The byte {} is not defined in Windows-1252."},
        {"engine_hint_not_cp1252",
         "The file is not Windows-1252 encoded; choose ISO-8859-1 (Latin-1)."},
        {"engine_byte_undefined", "The byte {} is not defined in {}."},
        {"engine_hint_other_encoding", "Choose another encoding."},
        {"engine_folder", "The path is a folder, not a file."},
        {"engine_hint_csv_file", "Name a CSV file."},
        {"engine_not_regular", "The path is {}, not a regular file."},
        {"engine_hint_files_only", "Only files are read; write the content into a CSV file first."},
        {"engine_cannot_open", "The file cannot be opened ({})."},
        {"engine_read_error", "Read error ({})."},
        {"engine_hint_complete", "Check that the file is complete and accessible."},
        {"engine_shortened",
         "The file was shortened while it was read (it now ends after {} bytes)."},
        {"engine_hint_wait", "Wait until the program writing it is done, then convert again."},
        {"engine_unreadable_start", "The start of the text cannot be read as {} (byte {})."},
        {"engine_utf32", "The file is UTF-32 encoded; this encoding is not read."},
        {"engine_hint_export", "Export the file as CSV text (UTF-8)."},
        {"engine_not_text_kind", "The file is not a text file but {}."},
        {"engine_not_text_nul",
         "The file is not a text file: {} of the {} bytes at its start are NUL bytes."},
        {"engine_workbook", "The file is an Excel workbook, not a CSV file."},
        {"engine_hint_workbook", "Open the workbook in Excel directly, or save it as CSV there."},
        {"engine_cannot_read", "The file cannot be read."},
        {"engine_pipe", "a pipe (FIFO)"},
        {"engine_device", "a device"},
        {"engine_socket", "a socket"},
        {"engine_no_regular", "no regular file"},
        {"engine_png", "a PNG image"},
        {"engine_jpeg", "a JPEG image"},
        {"engine_gif", "a GIF image"},
        {"engine_pdf", "a PDF document"},
        {"engine_zip", "a ZIP archive"},
        {"engine_gzip", "a gzip archive"},
        {"engine_executable", "an executable program"},
        {"engine_old_office", "an old Office file"},
        {"engine_binary", "a binary file"},
        {"engine_internal_write", "Internal error while writing the Excel file: {}"},
        {"engine_too_many_rows", "Row {} in sheet \"{}\": an Excel sheet holds at most {} rows."},
        {"engine_too_many_columns",
         "Column {} in sheet \"{}\": an Excel sheet holds at most {} columns."},
        {"engine_invalid_text",
         "Cell {} in sheet \"{}\" cannot be written: the text is not valid UTF-8."},
        {"engine_folder_missing",
         "The Excel file {} cannot be written: the folder {} does not exist."},
        {"engine_target_folder", "The Excel file {} cannot be written: the path is a folder."},
        {"engine_read_only", "The Excel file {} must not be overwritten{}."},
        {"engine_cannot_create", "No file can be created in the folder of {}{}."},
        {"engine_cannot_write", "The file {} cannot be written{}."},
        {"engine_cannot_read_file", "The file {} cannot be read{}."},
        {"engine_compression", "The data of the Excel file could not be compressed."},
        {"engine_write_error", "Error while writing the Excel file: {}"},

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
