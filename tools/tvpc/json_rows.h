// The --json form of the listing commands: one JSON object a line, for scripts and CI.
#pragma once

#include <nlohmann/json.hpp>

// An object whose members keep the order they are documented in.
using JsonRow = nlohmann::ordered_json;

// Prints ROW on a line of its own; text that is not UTF-8 is shown with replacement characters.
void printJsonRow(const JsonRow& row);

// A rectangle on the screen: {"left", "top", "right", "bottom"}.
JsonRow jsonRectangle(long left, long top, long right, long bottom);
