/*
 * Picks the port source from the PC's settings: "hardware" opens the host's real port, and any
 * other value opens the virtual card kept in the run folder.
 */
#include "port/port_input.h"

#include "port/hardware_ports.h"
#include "port/virtual_receiver.h"

namespace platform::port {

std::unique_ptr<PortInput> openPortInput(const Pc& pc) {
    const PcSettings& s = pc.settings();
    auto cardPort = static_cast<std::uint16_t>(s.receiverPort);
    if (s.receiverSource == "hardware") return std::make_unique<HardwarePorts>(cardPort);
    return std::make_unique<VirtualReceiver>(receiverQueueFile(pc.runFolder()), cardPort);
}

}  // namespace platform::port
