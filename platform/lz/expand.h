// Expansion of files in the LZ expand format.
#pragma once

#include "lz/format.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace platform::lz {

// Expands FILE (header and data) into exactly the length that its header records.
// Throws FormatError when the header is not valid, when the data ends before that length is
// reached, or when it goes on well past it. A few stray bytes after the end are accepted:
// some compressors close with an unused partial group.
std::vector<std::uint8_t> expand(Bytes file);

using ExpandSink = std::function<void(Bytes)>;
// Fills as much of the buffer as it can and returns how much it filled; 0 only at the end.
using ExpandSource = std::function<std::size_t(std::span<std::uint8_t>)>;

// Expands FILE as expand does, handing the expanded bytes to SINK in pieces as they are made,
// with the same checks; returns the expanded length. Memory stays the same whatever the length.
std::uint32_t expandTo(Bytes file, const ExpandSink& sink);

// Expands the data that follows HEADER, read from SOURCE a piece at a time, into SINK, with the
// same checks; returns the expanded length. Memory stays the same whatever either length.
std::uint32_t expandFrom(const Header& header, const ExpandSource& source, const ExpandSink& sink);

}  // namespace platform::lz
