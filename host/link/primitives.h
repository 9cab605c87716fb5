// The byte primitives through which every exchange with the DAI goes, on the UART registers.
#pragma once

#include <cstdint>

namespace dai {

// Register addresses of the COM2 UART, set once at start-up.
extern int16_t PortBase, PortRBR, PortTHR, PortIER, PortMCR, PortLSR;

void InitialiserPorts();  // PortBase = 0x2F8 and the others from it
int Inp(int16_t port);
void Out(int16_t port, int valeur);

void ActiverDTRRTS();
void EnvoyerOctet(int16_t octet);
int16_t RecevoirOctet();
int16_t AttendreOctet(int16_t attendu);
void AttendreACK();
void Temporiser(float secondes);
// The line's count of losses taken back (see plat::Uart::Reprises).
unsigned ReprisesLigne();
// Drops what was written and has not yet left on the line (see plat::Uart::ViderSortie).
void ViderSortie();

}  // namespace dai
