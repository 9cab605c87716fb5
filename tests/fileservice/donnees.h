// Small catalogues and data files made on disk, in a fresh folder of their own, for the file
// service to serve.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/commun/dossier_temporaire.h"
#include "tests/commun/fichiers.h"
#include "tests/fileservice/pair_dai.h"

namespace essai {

using Octets = std::vector<uint8_t>;

inline Octets Texte(const std::string& s) { return Octets(s.begin(), s.end()); }

inline int Checksum(const Octets& octets) {
    int somme = 0x56;
    for (uint8_t o : octets)
        somme = RotationChecksum(somme, o);
    return somme;
}

// A block as stored and as sent: length (high, low), length checksum, data, block checksum.
inline Octets Bloc(const Octets& donnees) {
    const auto n = donnees.size();
    Octets b = {static_cast<uint8_t>(n >> 8 & 0xFF), static_cast<uint8_t>(n & 0xFF)};
    b.push_back(static_cast<uint8_t>(Checksum(b)));
    b.insert(b.end(), donnees.begin(), donnees.end());
    b.push_back(static_cast<uint8_t>(Checksum(donnees)));
    return b;
}

// WOPEN's fields as the DAI sends them: the type, the name's length, the name, their checksum;
// `longueur` (0-255) is the length byte as it arrives when the line changed it, after the sum.
inline Octets ChampsWopen(uint8_t type, const std::string& nom, int longueur = -1) {
    Octets c(2 + nom.size());
    c[0] = type;
    c[1] = static_cast<uint8_t>(nom.size());
    std::copy(nom.begin(), nom.end(), c.begin() + 2);
    c.push_back(static_cast<uint8_t>(Checksum(c)));
    if (longueur >= 0) c[1] = static_cast<uint8_t>(longueur);
    return c;
}

// The type byte, the leading block, then the data blocks.
inline Octets Fichier(const std::vector<Octets>& blocs, uint8_t type = '1') {
    Octets f = {type};
    for (const Octets& b : blocs)
        f.insert(f.end(), b.begin(), b.end());
    return f;
}

inline void Ecrire(const std::string& nom, const Octets& octets) {
    std::ofstream(nom, std::ios::binary)
        .write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
}

inline Octets Lire(const std::string& nom) { return LireFichier(nom); }

struct Entree {
    int16_t index;
    int16_t type;
    std::string nom;
};

inline void Mot(Octets& r, int v) {
    r.push_back(static_cast<uint8_t>(v & 0xFF));
    r.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
}

// A catalogue whose entries are records 2, 3, ... linked in order, with the cursor on record
// `curseur` (the first entry by default).
inline void EcrireTOC(const std::vector<Entree>& entrees, int curseur = 2) {
    const int n = static_cast<int>(entrees.size());
    Octets toc;
    Mot(toc, n + 2);
    Mot(toc, n ? 2 : 1);
    Mot(toc, n ? n + 1 : 1);
    Mot(toc, n ? curseur : 1);
    Mot(toc, n);
    toc.insert(toc.end(), 60, ' ');
    for (int i = 0; i < n; ++i) {
        const int rec = i + 2;
        Mot(toc, i == 0 ? rec : rec - 1);
        Mot(toc, i == n - 1 ? rec : rec + 1);
        Mot(toc, entrees[i].index);
        Mot(toc, entrees[i].type);
        Mot(toc, static_cast<int>(entrees[i].nom.size()));
        std::string nom = entrees[i].nom;
        nom.resize(60, ' ');
        toc.insert(toc.end(), nom.begin(), nom.end());
    }
    Ecrire("TOC", toc);
}

inline int CurseurTOC() {
    const Octets toc = Lire("TOC");
    return toc.size() >= 8 ? toc[6] | toc[7] << 8 : -1;
}

}  // namespace essai
