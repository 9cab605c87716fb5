// Stand-in for the catalogue's three record operations that the file service calls, reading TOC
// as the catalogue lays it out; built only while the catalogue library lacks them.
#include <cstdio>
#include <cstring>

#include "catalogue/toc.h"

namespace cat {

namespace {

struct Enreg {
    int16_t champ[5];
    char nom[60];
};

// Records are 70 bytes numbered from 1, so record 3 starts at byte 140. A short read returns false
// and leaves e unchanged.
bool LireRec(std::FILE* f, int numero, Enreg& e) {
    uint8_t b[70];
    if (std::fseek(f, (numero - 1) * 70L, SEEK_SET) != 0 || std::fread(b, 1, 70, f) != 70) return false;
    for (int i = 0; i < 5; ++i) e.champ[i] = static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8);
    std::memcpy(e.nom, b + 10, 60);
    return true;
}

// Starts at the header's cursor and tries at most as many records as the header counts, so looping
// links cannot hold it. A null name matches on type alone.
int16_t Chercher(int16_t type, const std::string* nom) {
    std::FILE* f = std::fopen(kFichierTOC, "rb");
    if (!f) return -1;
    Enreg h{}, e{};
    int16_t trouve = -1;
    if (LireRec(f, 1, h)) {
        int p = h.champ[3];
        for (int c = h.champ[4]; c > 0 && LireRec(f, p, e); --c) {
            const bool nomOk = !nom || (nom->size() <= 60 && std::memcmp(e.nom, nom->data(), nom->size()) == 0);
            if (e.champ[3] == type && nomOk) {
                trouve = static_cast<int16_t>(p);
                break;
            }
            // The last entry links to itself. There a named search wraps to the first entry, while
            // a nameless one stays: with records 2 to 4 and the cursor on 3, they try 3, 4, 2 and
            // 3, 4, 4.
            p = (e.champ[1] != p || !nom) ? e.champ[1] : h.champ[1];
        }
    }
    std::fclose(f);
    return trouve;
}

}  // namespace

int16_t RechercherEnreg(int16_t type, const std::string& nom) { return Chercher(type, &nom); }
int16_t RechercherSansNom(int16_t type) { return Chercher(type, nullptr); }

bool LireEnreg(int16_t numero, EnregTOC& tampon) {
    std::FILE* f = std::fopen(kFichierTOC, "r+b");
    if (!f) return false;
    Enreg e{}, h{};
    const bool ok = LireRec(f, numero, e) && LireRec(f, 1, h);
    if (ok) {
        tampon.PtrPrec = e.champ[0];
        tampon.PtrSuiv = e.champ[1];
        tampon.Index = e.champ[2];
        tampon.TypF = e.champ[3];
        tampon.LgNom = e.champ[4];
        std::memcpy(tampon.NomFichier.data(), e.nom, 60);
        // A successful read moves the cursor, header bytes 6 and 7, to the record's successor,
        // where the next search starts.
        const uint8_t cour[2] = {static_cast<uint8_t>(e.champ[1] & 0xFF), static_cast<uint8_t>(e.champ[1] >> 8 & 0xFF)};
        std::fseek(f, 6, SEEK_SET);
        std::fwrite(cour, 1, 2, f);
    }
    std::fclose(f);
    return ok;
}

}  // namespace cat
