/*
 * Splits an answer-file line into words and joins words back into a line: readLine drops blanks
 * and comments and undoes quoting, and writeLine quotes any word that would otherwise read
 * differently.
 */
#include "answers/answer_line.h"

namespace answers {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

bool needsQuotes(const std::string& text) {
    return text.empty() || text.front() == '#' || text.find_first_of(" \t\"") != std::string::npos;
}

}  // namespace

std::vector<Word> readLine(const std::string& line) {
    std::vector<Word> words;
    // A CR is the line's end as the PC writes it, nowhere else.
    std::size_t end = line.size();
    // Only a final CR is dropped; one anywhere else is rejected below as a control character.
    if (end > 0 && line[end - 1] == '\r') --end;
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        // Checked over the whole line first, so a control character inside a comment rejects the
        // line too; a tab is allowed as a blank.
        if ((c < 0x20 && c != '\t') || c == 0x7F) throw BadLine("a control character (" + std::to_string(c) + ") in the line");
    }
    for (std::size_t i = 0; i < end;) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            for (++i;; ++i) {
                if (i >= end) throw BadLine("a quote is left open: " + line.substr(0, end));
                if (line[i] != '"') {
                    word.text += line[i];
                } else if (i + 1 < end && line[i + 1] == '"') {
                    word.text += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            // A quoted word must end the line or be followed by a blank, so "ab"c is rejected.
            if (i < end && !blank(line[i])) throw BadLine("a blank is wanted after the quoted word \"" + word.text + "\"");
        } else {
            while (i < end && !blank(line[i])) {
                if (line[i] == '"') throw BadLine("a quote within the word " + line.substr(0, i + 1) + "...");
                word.text += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::string writeLine(const std::vector<Word>& words) {
    std::string line;
    for (const Word& w : words) {
        if (!line.empty()) line += ' ';
        // A word marked quoted stays quoted even when its text needs no quotes, so typed text such
        // as "a" is not written as the key name a.
        if (!w.quoted && !needsQuotes(w.text)) {
            line += w.text;
            continue;
        }
        line += '"';
        for (char c : w.text) line += c == '"' ? std::string("\"\"") : std::string(1, c);
        line += '"';
    }
    return line;
}

}  // namespace answers
