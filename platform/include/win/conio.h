// Port input of the C runtime: one byte from an I/O port of the PC's bus.
#pragma once

// The byte read from PORT. A program that the host does not allow to read ports is ended, with
// the reason in the PC's event log.
int _inp(unsigned short port);
