// The items of a list box or of a combo box and the one chosen: what both controls answer their
// item messages from (LB_ERR and CB_ERR are both -1).
#pragma once

#include "win/types.h"

#include <string>
#include <vector>

namespace platform::dialog {

struct ItemList {
    static constexpr int kNone = -1;

    std::vector<std::string> items;
    int selected = kNone;

    bool valid(WPARAM index) const { return static_cast<std::size_t>(index) < items.size(); }
    // TEXT inserted at AT (not past the end); the choice keeps its item. Returns AT.
    int insertAt(std::size_t at, const char* text);
    // TEXT at the end, or in its place without regard to case when SORTED. Returns its index.
    int add(const char* text, bool sorted);
    // The item at INDEX removed; the count left, or kNone for an index past the end.
    int remove(WPARAM index);
    // The text of INDEX copied to BUFFER with its terminating zero; its length, or kNone.
    LRESULT copyText(WPARAM index, LPARAM buffer) const;
    LRESULT textLength(WPARAM index) const { return valid(index) ? static_cast<LRESULT>(items[index].size()) : kNone; }
    void clear() {
        items.clear();
        selected = kNone;
    }
};

}  // namespace platform::dialog
