// The DAI's end of the cable: a pseudo-terminal in raw mode. daisim holds the master side; the
// PC (kestran) opens the other end by its path, or through a symbolic link to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace daisim {

struct Pty {
    int maitre = -1;
    int esclave = -1;    // held open so that the master keeps working while no PC is connected
    std::string chemin;  // the PC's end, e.g. /dev/pts/4
};

// Each returns an error text, empty on success.
std::string OuvrirPty(Pty& p);
void FermerPty(Pty& p);
// Makes `lien` a symbolic link to `cible`, replacing a link (or file) already there.
std::string Lier(const std::string& lien, const std::string& cible);

// One read of what the PC wrote. The master runs in packet mode, so that a PC that drops what it
// wrote and the line has not carried (tcflush TCOFLUSH on its end) is known to have done so: the
// kernel can take only part of it back, and the rest is the adapter's to drop.
struct LuDuPc {
    long octets = 0;           // data bytes read into the buffer; -1 on error
    bool sortieVidee = false;  // the PC dropped its output since the last read
};
// Reads without waiting; `taille` is the buffer's size, of which one byte is the packet's header.
LuDuPc LirePty(Pty& p, uint8_t* tampon, size_t taille);
// Writes without waiting: the count written (maybe fewer than asked), -1 on error.
long EcrirePty(Pty& p, const uint8_t* octets, size_t n);

}  // namespace daisim
