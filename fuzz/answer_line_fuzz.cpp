// Answer-file lines on any text: a line is read or refused, never half-read, and the words read
// are written back as a line that reads as the same words, and the merged steps read again.
#include "answers/answer_file.h"
#include "answers/answer_line.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    answers::StepMerger merger;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        std::vector<answers::Word> words;
        try {
            words = answers::readLine(line);
        } catch (const answers::BadLine&) {
            continue;
        }
        const std::vector<answers::Word> again = answers::readLine(answers::writeLine(words));
        if (again.size() != words.size()) std::abort();
        for (std::size_t i = 0; i < words.size(); ++i)
            if (again[i].text != words[i].text || (words[i].quoted && !again[i].quoted)) std::abort();
        if (words.empty()) continue;
        for (const std::string& merged : merger.add(answers::writeLine(words))) answers::readLine(merged);
    }
    for (const std::string& merged : merger.finish()) answers::readLine(merged);
    return 0;
}
