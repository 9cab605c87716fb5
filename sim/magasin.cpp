/*
 * Builds a store of DAI files in memory, then writes it to disk. Bloc frames data with the
 * checksums from ChecksumDai, ContenuDonnees chains such blocks into a data file, and ContenuToc
 * lays out the catalogue. EcrireMagasin writes both kinds of file, and NomDonnees turns the index
 * held in a catalogue record into the name of its data file.
 */
#include "sim/magasin.h"

#include <cstdio>
#include <fstream>

namespace daisim {

uint8_t ChecksumDai(const std::vector<uint8_t>& octets) {
    uint8_t s = 0x56;
    for (uint8_t b : octets) {
        const uint8_t x = s ^ b;
        s = static_cast<uint8_t>((x << 1) | (x >> 7));
    }
    return s;
}

std::vector<uint8_t> Bloc(const std::vector<uint8_t>& donnees) {
    // The length field has 16 bits, so 65536 bytes are announced as 0, which RelireBloc reads back
    // as 65536. The single byte 0x20 gives 00 01 5B 20 EC.
    const auto n = static_cast<uint16_t>(donnees.size());
    const std::vector<uint8_t> longueur = {static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF)};
    std::vector<uint8_t> b;
    b.reserve(donnees.size() + 4);
    b.push_back(longueur[0]);
    b.push_back(longueur[1]);
    b.push_back(ChecksumDai(longueur));
    for (uint8_t o : donnees)
        b.push_back(o);
    b.push_back(ChecksumDai(donnees));
    return b;
}

std::vector<uint8_t> Texte(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> ContenuDonnees(const FichierDai& f) {
    std::vector<uint8_t> c = {static_cast<uint8_t>('0' + f.type)};
    // A nameless file gets "?" here, so its leading block is never empty; the catalogue still
    // records length 0.
    const std::vector<uint8_t> tete = Bloc(Texte(f.nom.empty() ? std::string("?") : f.nom));
    c.insert(c.end(), tete.begin(), tete.end());
    for (const auto& donnees : f.blocs) {
        const std::vector<uint8_t> b = Bloc(donnees);
        c.insert(c.end(), b.begin(), b.end());
    }
    // The last byte is the final block's checksum only when there are blocks; otherwise it would
    // belong to the name.
    if (f.checksumFaux && !f.blocs.empty()) c.back() = static_cast<uint8_t>(c.back() + 1);
    return c;
}

namespace {
// Low byte first, the reverse of the length in Bloc.
void Mot(std::vector<uint8_t>& v, int x) {
    v.push_back(static_cast<uint8_t>(x & 0xFF));
    v.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
}
// Five words and 60 characters make the 70 bytes; the text is cut or padded with spaces to fit.
void Enregistrement(std::vector<uint8_t>& v, int a, int b, int c, int d, int e, const std::string& texte) {
    Mot(v, a);
    Mot(v, b);
    Mot(v, c);
    Mot(v, d);
    Mot(v, e);
    std::string t = texte.substr(0, 60);
    t.resize(60, ' ');
    v.insert(v.end(), t.begin(), t.end());
}
}  // namespace

std::vector<uint8_t> ContenuToc(const std::vector<FichierDai>& fichiers) {
    std::vector<uint8_t> v;
    const int n = static_cast<int>(fichiers.size());
    if (n == 0) {
        Enregistrement(v, 2, 1, 1, 1, 0, "");
        return v;
    }
    // Record 1 is this header, so entries run from 2 to n + 1: three files give 5, 2, 4, 2, 3.
    Enregistrement(v, n + 2, 2, n + 1, 2, n, "");
    for (int i = 0; i < n; ++i) {
        const int rec = i + 2;
        const FichierDai& f = fichiers[i];
        // The end records link to themselves: with three files the pairs are (2,3), (2,4), (3,4).
        Enregistrement(v, i == 0 ? rec : rec - 1, i == n - 1 ? rec : rec + 1, f.index, f.type,
                       static_cast<int>(f.nom.size()), f.nom);
    }
    return v;
}

std::string NomDonnees(int index) {
    char t[16];
    // The modulo keeps the name within five digits: 7 and 100007 both give "00007".
    std::snprintf(t, sizeof t, "%05d", index % 100000);
    return t;
}

namespace {
std::string Ecrire(const std::string& chemin, const std::vector<uint8_t>& octets) {
    std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
    f.close();
    // Tested after close, so a failed open, write or final flush all end in the error text.
    return f ? "" : "écriture impossible : " + chemin;
}
}  // namespace

// The folder must already exist. The first failure stops the run and leaves the files already
// written.
std::string EcrireMagasin(const std::string& dossier, const std::vector<FichierDai>& fichiers) {
    if (std::string e = Ecrire(dossier + "/TOC", ContenuToc(fichiers)); !e.empty()) return e;
    for (const FichierDai& f : fichiers) {
        if (std::string e = Ecrire(dossier + "/" + NomDonnees(f.index), ContenuDonnees(f)); !e.empty()) return e;
    }
    return "";
}

std::vector<FichierDai> MagasinDemo() {
    std::vector<uint8_t> grand;
    // 300 bytes exceed 255, so this block's length needs its high byte: 01 2C.
    for (int i = 0; i < 300; ++i)
        grand.push_back(static_cast<uint8_t>(i * 7));
    // As the DAI's SAVE writes them: a BASIC program (type 0) is its text, then its symbol table;
    // a binary (type 1) is its load address, low byte first, then the memory image; an array
    // (type 2) is the kind of its elements (0x20: strings), then its contents. The contents stand
    // in for BASIC's own bytes, which only a DAI makes.
    return {
        {"BONJOUR", 0, 1, {Texte("10 PRINT \"BONJOUR DU PC\"\r"), std::vector<uint8_t>(8, 0)}, false},
        {"DAMIER", 0, 2, {Texte("10 MODE 5\r20 FOR I=1 TO 8\r"), grand}, false},
        {"SCORES", 2, 3, {{0x20}, Texte("ALICE 120 BOB 95 CLAIRE 143")}, false},
        {"ROUTINE", 1, 4, {{0x00, 0x30}, {0x3E, 0x41, 0xCD, 0x10, 0xD7, 0xC9}}, false},
    };
}

}  // namespace daisim
