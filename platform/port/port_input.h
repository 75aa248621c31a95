// Direct 8-bit input from the I/O ports of the PC's bus, where the remote control's receiver card
// sits. The source is the PC's setting: its own virtual card, or a real card on this host.
#pragma once

#include "kernel/pc.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace platform::port {

// The ports where the card can be jumpered; a port with no card on it reads all ones.
inline constexpr std::uint16_t kFirstCardPort = 0x200;
inline constexpr std::uint16_t kLastCardPort = 0x2F0;
inline constexpr std::uint8_t kEmptyBus = 0xFF;
// What the card presents while no key of the remote is held.
inline constexpr std::uint8_t kIdleCode = 0;

// Port input is not allowed to this process; the message says what to grant.
class PortAccessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PortInput {
public:
    virtual ~PortInput() = default;
    virtual std::uint8_t read(std::uint16_t port) = 0;
};

// The source that PC's settings name. Throws PortAccessError when the host refuses port input.
std::unique_ptr<PortInput> openPortInput(const Pc& pc);

}  // namespace platform::port
