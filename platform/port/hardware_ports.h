// A real receiver card on this host's ISA bus, read with the processor's port input. Only the
// card's own port is ever touched: other ports may belong to devices that a read disturbs, so
// they read as an empty bus.
#pragma once

#include "port/port_input.h"

#include <cstdint>
#include <string>

namespace platform::port {

// Why the host refused the card's PORT (ERROR: what ioperm set errno to), and what would grant it.
std::string portRefusal(std::uint16_t port, int error);

class HardwarePorts : public PortInput {
public:
    // Asks the host for the card's port. Throws PortAccessError naming what to grant when the
    // host refuses (no root, no CAP_SYS_RAWIO, no port access in its kernel) or has no port
    // input (not x86).
    explicit HardwarePorts(std::uint16_t cardPort);
    std::uint8_t read(std::uint16_t port) override;

private:
    std::uint16_t cardPort_;
};

}  // namespace platform::port
