/*
 * Reads one receiver-card port of the host with ioperm and inb, on x86 builds only; on any other
 * build the constructor always throws. portRefusal words a refused ioperm, telling a kernel
 * without port access (ENOSYS) apart from a refused permission.
 */
#include "port/hardware_ports.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
// Set only where sys/io.h, with ioperm and inb, is available.
#define KIT_HAS_PORT_INPUT 1
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform::port {
namespace {

std::string hex(std::uint16_t port) {
    char text[8];
    // Eight characters hold "0x", the at most four hex digits of a 16-bit port and the terminator,
    // as in "0x240".
    std::snprintf(text, sizeof text, "0x%X", port);
    return text;
}

}  // namespace

std::string portRefusal(std::uint16_t port, int error) {
    std::string head = "the receiver card's port " + hex(port) + " cannot be read: ";
    // A kernel without port access (a container's, or one built without it) refuses everyone,
    // root too: no grant would help there.
    if (error == ENOSYS)
        return head + "this host gives no port access at all, not even to root (" + std::strerror(error) +
               "); run the PC on a host whose kernel grants port input (an x86 Linux machine, not a container "
               "or a virtual machine without it), or set receiver=virtual in pc.ini";
    return head + "the host refused it (" + std::strerror(error) +
           "); run the program as root or grant its image the capability CAP_SYS_RAWIO "
           "(setcap cap_sys_rawio+ep IMAGE), or set receiver=virtual in pc.ini";
}

HardwarePorts::HardwarePorts(std::uint16_t cardPort) : cardPort_(cardPort) {
#ifdef KIT_HAS_PORT_INPUT
    // Asks for this one port alone; errno picks the wording of the refusal.
    if (::ioperm(cardPort_, 1, 1) != 0) throw PortAccessError(portRefusal(cardPort_, errno));
#else
    throw PortAccessError("the receiver card's port " + hex(cardPort_) +
                          " cannot be read: this host has no port input (it needs an x86 processor); "
                          "set receiver=virtual in pc.ini");
#endif
}

std::uint8_t HardwarePorts::read(std::uint16_t port) {
#ifdef KIT_HAS_PORT_INPUT
    if (port == cardPort_) return ::inb(port);
#endif
    (void)port;
    // Every other port, and every port on builds without port input, reads as an empty bus.
    return kEmptyBus;
}

}  // namespace platform::port
