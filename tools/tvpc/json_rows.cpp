/*
 * Prints each row as one compact line (dump with indent -1) and builds the rectangle object
 * several listings share.
 */
#include "json_rows.h"

#include <cstdio>

void printJsonRow(const JsonRow& row) {
    std::printf("%s\n", row.dump(-1, ' ', false, JsonRow::error_handler_t::replace).c_str());
}

JsonRow jsonRectangle(long left, long top, long right, long bottom) {
    return {{"left", left}, {"top", top}, {"right", right}, {"bottom", bottom}};
}
