// The only file that knows the CPU library.
#include <z80ex/z80ex.h>

#include "sim/cpu.h"

namespace daisim {

struct EtatCpu {
    Z80EX_CONTEXT* ctx = nullptr;
};

namespace {

// The library hands back the pointer given to z80ex_create, so the cast holds only because the
// constructor passes a Bus*.
Z80EX_BYTE LireMemoire(Z80EX_CONTEXT*, Z80EX_WORD adresse, int, void* bus) {
    return static_cast<Bus*>(bus)->Lire(adresse);
}
void EcrireMemoire(Z80EX_CONTEXT*, Z80EX_WORD adresse, Z80EX_BYTE valeur, void* bus) {
    static_cast<Bus*>(bus)->Ecrire(adresse, valeur);
}
// The DAI's serial interface is memory-mapped; nothing answers on the I/O ports.
Z80EX_BYTE LirePort(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void EcrirePort(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE LireVecteurInterruption(Z80EX_CONTEXT*, void*) { return 0xFF; }

}  // namespace

// The context keeps the address of bus for its memory callbacks, so the Bus must outlive this Cpu.
Cpu::Cpu(Bus& bus) : etat(std::make_unique<EtatCpu>()) {
    etat->ctx = z80ex_create(LireMemoire, &bus, EcrireMemoire, &bus, LirePort, nullptr, EcrirePort, nullptr,
                             LireVecteurInterruption, nullptr);
}

// Defined here, where EtatCpu is complete, because unique_ptr needs the full type to delete it.
// EtatCpu does not free its context, so that is done first.
Cpu::~Cpu() {
    if (etat && etat->ctx) z80ex_destroy(etat->ctx);
}

int Pas(Cpu& cpu) { return z80ex_step(cpu.etat->ctx); }

uint16_t Pc(const Cpu& cpu) { return z80ex_get_reg(cpu.etat->ctx, regPC); }

Registres LireRegistres(const Cpu& cpu) {
    Z80EX_CONTEXT* c = cpu.etat->ctx;
    Registres r;
    r.af = z80ex_get_reg(c, regAF);
    r.bc = z80ex_get_reg(c, regBC);
    r.de = z80ex_get_reg(c, regDE);
    r.hl = z80ex_get_reg(c, regHL);
    r.sp = z80ex_get_reg(c, regSP);
    r.pc = z80ex_get_reg(c, regPC);
    return r;
}

// Writes the six pairs together: to change one, start from LireRegistres, or the others become the
// zeros of a new Registres.
void EcrireRegistres(Cpu& cpu, const Registres& r) {
    Z80EX_CONTEXT* c = cpu.etat->ctx;
    z80ex_set_reg(c, regAF, r.af);
    z80ex_set_reg(c, regBC, r.bc);
    z80ex_set_reg(c, regDE, r.de);
    z80ex_set_reg(c, regHL, r.hl);
    z80ex_set_reg(c, regSP, r.sp);
    z80ex_set_reg(c, regPC, r.pc);
}

}  // namespace daisim
