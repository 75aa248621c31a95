// One line of an answer file: a step's verb and its words, separated by blanks. A word holding a
// blank, a quote or a '#', or an empty one, stands in double quotes, a quote within it doubled
// ("say ""yes"""); a backslash is an ordinary character, so that paths read as the PC writes them.
// A '#' that begins a word outside quotes begins a comment to the line's end.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace answers {

struct Word {
    std::string text;
    bool quoted = false;  // written in quotes: in a key step, text to type rather than a key's name
};

// A line that cannot be read: what is wrong, without the file and line, which the reader adds.
class BadLine : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The words of LINE (none for a blank or comment line). Throws BadLine for a quote left open or a
// control character.
std::vector<Word> readLine(const std::string& line);

// The line of WORDS: each in quotes when it is quoted or must be.
std::string writeLine(const std::vector<Word>& words);

}  // namespace answers
