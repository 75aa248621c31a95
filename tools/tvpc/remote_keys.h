// The keys of the remote controller by the names that `tvpc remote` and the README use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct RemoteKey {
    const char* name;
    std::uint8_t code;  // what the receiver card presents while the key is held
};

// Every named key, in the README's order.
extern const RemoteKey kRemoteKeys[];
extern const std::size_t kRemoteKeyCount;

// The code of the key NAME (without regard to case); lclick and rclick are also f20 and f22.
std::optional<std::uint8_t> remoteKeyCode(const std::string& name);
