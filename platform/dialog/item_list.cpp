/*
 * Implements the item edits list boxes answer from: inserting, adding in case-insensitive order,
 * removing, and copying text out. selected is an index into items or kNone. Each edit shifts it so
 * it still names the same item, or becomes kNone when its item is removed.
 */
#include "dialog/item_list.h"

#include "win/codepage.h"

#include <algorithm>
#include <cstring>

namespace platform::dialog {

// AT must not exceed the item count, which the caller checks; a null TEXT becomes an empty item.
int ItemList::insertAt(std::size_t at, const char* text) {
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), text ? text : "");
    // An insert at or before the choice moves it down with its item: with 3 chosen, inserting at 2
    // makes it 4.
    if (selected != kNone && static_cast<std::size_t>(selected) >= at) ++selected;
    return static_cast<int>(at);
}

int ItemList::add(const char* text, bool sorted) {
    std::size_t at = items.size();
    if (sorted) {
        // upper_bound puts the new text after entries equal to it ignoring case, so duplicates
        // keep their order of arrival.
        auto it = std::upper_bound(items.begin(), items.end(), std::string(text ? text : ""),
                                   [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
        at = static_cast<std::size_t>(it - items.begin());
    }
    return insertAt(at, text);
}

int ItemList::remove(WPARAM index) {
    if (!valid(index)) return kNone;
    auto i = static_cast<int>(index);
    items.erase(items.begin() + i);
    // Removing the chosen item clears the choice; removing one above it shifts the choice up by
    // one.
    if (selected == i) selected = kNone;
    else if (selected > i) --selected;
    return static_cast<int>(items.size());
}

LRESULT ItemList::copyText(WPARAM index, LPARAM buffer) const {
    if (!valid(index) || !buffer) return kNone;
    const std::string& text = items[index];
    // BUFFER must hold the text plus its zero byte; its length can be learned first from
    // textLength.
    std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

}  // namespace platform::dialog
