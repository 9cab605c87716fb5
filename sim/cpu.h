// The DAI's 8080 processor. The core behind it is a Z80 emulator, which runs 8080 code as it is;
// only this header's interface is seen by the rest of daisim.
#pragma once

#include <cstdint>
#include <memory>

namespace daisim {

// Everything the processor reaches: memory and the memory-mapped serial interface.
struct Bus {
    virtual ~Bus() = default;
    virtual uint8_t Lire(uint16_t adresse) = 0;
    virtual void Ecrire(uint16_t adresse, uint8_t valeur) = 0;
};

struct Registres {
    uint16_t af = 0, bc = 0, de = 0, hl = 0, sp = 0, pc = 0;
    uint8_t A() const { return static_cast<uint8_t>(af >> 8); }
    uint8_t F() const { return static_cast<uint8_t>(af & 0xFF); }
    bool Retenue() const { return (af & 0x01) != 0; }
};

struct EtatCpu;  // the core's own context, kept out of sight

struct Cpu {
    explicit Cpu(Bus& bus);
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;
    std::unique_ptr<EtatCpu> etat;
};

// Runs one instruction; returns the clock cycles it took.
int Pas(Cpu& cpu);
uint16_t Pc(const Cpu& cpu);
Registres LireRegistres(const Cpu& cpu);
void EcrireRegistres(Cpu& cpu, const Registres& r);

}  // namespace daisim
