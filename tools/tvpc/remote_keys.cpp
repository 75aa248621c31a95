/*
 * Maps the names of the remote controller's keys to the codes the receiver card presents,
 * comparing names without regard to case and trying the main table before the two extra names of
 * the mouse keys.
 */
#include "remote_keys.h"

#include <strings.h>

const RemoteKey kRemoteKeys[] = {
    {"1", 94},       {"2", 93},      {"3", 92},       {"4", 91},         {"5", 90},
    {"6", 89},       {"7", 25},      {"8", 87},       {"9", 86},         {"0", 84},
    {"tv", 95},      {"vcd", 88},    {"close", 64},   {"windows", 65},   {"internet", 66},
    {"mouse", 67},   {"switch", 68}, {"alt", 69},     {"enter", 70},     {"space", 71},
    {"tab", 72},     {"down", 73},   {"right", 74},   {"up", 75},        {"left", 76},
    {"rclick", 77},  {"f21", 78},    {"lclick", 79},  {"f19", 80},       {"f18", 81},
    {"f17", 82},     {"select", 83}, {"f16", 85},     {"pad-down", 201}, {"pad-right", 202},
    {"pad-up", 203}, {"pad-left", 204},
};
// Worked out here beside the definition, because the header declares the array without a bound and
// sizeof cannot be applied to it elsewhere.
const std::size_t kRemoteKeyCount = sizeof kRemoteKeys / sizeof kRemoteKeys[0];

// The mouse keys are also the function keys they type outside mouse mode.
const RemoteKey kOtherNames[] = {{"f20", 79}, {"f22", 77}};

std::optional<std::uint8_t> remoteKeyCode(const std::string& name) {
    for (std::size_t i = 0; i < kRemoteKeyCount; ++i)
        if (::strcasecmp(kRemoteKeys[i].name, name.c_str()) == 0) return kRemoteKeys[i].code;
    for (const RemoteKey& k : kOtherNames)
        if (::strcasecmp(k.name, name.c_str()) == 0) return k.code;
    return std::nullopt;
}
