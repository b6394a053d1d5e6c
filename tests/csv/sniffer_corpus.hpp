// Test helper: loads tests/csv/sniffer_corpus.txt (format described at its top). The Python
// comparison script reads the same file the same way.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace csv_test {

struct CorpusCase {
    std::string name;
    std::string expected;  // "," ";" "\t" "|" or "" for no delimiter
    std::string text;
};

inline std::string unescape(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            out += next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            out += line[i];
        }
    }
    return out;
}

inline std::vector<CorpusCase> load_sniffer_corpus(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<CorpusCase> cases;
    std::vector<std::string> lines;
    std::string line_end = "\n";
    bool final_line_end = true;
    auto close = [&] {
        if (cases.empty()) return;
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i) {
            text += lines[i];
            if (i + 1 < lines.size() || final_line_end) text += line_end;
        }
        cases.back().text = text;
        lines.clear();
    };
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0 && cases.empty()) continue;
        if (line.rfind("== ", 0) == 0) {
            close();
            std::istringstream fields(line.substr(3));
            std::string expected, name, flag;
            fields >> expected >> name;
            line_end = "\n";
            final_line_end = true;
            while (fields >> flag) {
                if (flag == "crlf") line_end = "\r\n";
                if (flag == "cr") line_end = "\r";
                if (flag == "noeol") final_line_end = false;
            }
            if (expected == "tab") expected = "\t";
            if (expected == "none") expected.clear();
            cases.push_back({name, expected, ""});
            continue;
        }
        if (line.rfind("*", 0) == 0) {
            const size_t blank = line.find(' ');
            const int times = std::stoi(line.substr(1, blank - 1));
            for (int i = 0; i < times; ++i) lines.push_back(unescape(line.substr(blank + 1)));
            continue;
        }
        lines.push_back(unescape(line));
    }
    close();
    return cases;
}

}  // namespace csv_test
