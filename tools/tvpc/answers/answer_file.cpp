/*
 * Writes the comment that opens a recorded answer file, and merges journal lines into steps: key
 * lines for one window collect into one held step, adjacent quoted words joining, until another
 * line comes or finish is called.
 */
#include "answers/answer_file.h"

#include <ctime>

namespace answers {

std::string answerFileHeader(const std::string& pcFolder) {
    char when[32];
    std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", std::localtime(&now));
    return "# Answers recorded by tvpc record from " + pcFolder + " on " + when + ".\n"
           "# Replay them with: tvpc play DIR FILE\n";
}

std::vector<std::string> StepMerger::add(const std::string& line) {
    std::vector<Word> words = readLine(line);
    // Word 1 names the window; key W "ab" then key W "c" give key W "abc", and size > 2 keeps text
    // from joining the window word.
    bool sameWindow = keys_ && words.size() >= 2 && words[0].text == "key" && words[1].text == (*keys_)[1].text;
    if (sameWindow) {
        for (std::size_t i = 2; i < words.size(); ++i) {
            // Text typed in a row stays one word.
            if (words[i].quoted && keys_->back().quoted && keys_->size() > 2) keys_->back().text += words[i].text;
            else keys_->push_back(words[i]);
        }
        return {};
    }
    std::vector<std::string> done = finish();
    if (!words.empty() && words[0].text == "key" && words.size() >= 3) keys_ = std::move(words);
    else if (!words.empty()) done.push_back(writeLine(words));
    return done;
}

std::vector<std::string> StepMerger::finish() {
    if (!keys_) return {};
    std::vector<std::string> done{writeLine(*keys_)};
    keys_.reset();
    return done;
}

}  // namespace answers
