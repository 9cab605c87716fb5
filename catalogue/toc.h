// The catalogue TOC: 70-byte records, record 1 the header, the entries a doubly linked list of
// record numbers; and the old catalogue OLDTOC of 66-byte records. Every operation opens TOC,
// works and closes it; nothing is held in memory between operations.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace cat {

inline constexpr int kLongueurEnregTOC = 70;
inline constexpr int kLongueurEnregOldTOC = 66;
inline constexpr int kLongueurNom = 60;
inline constexpr const char* kFichierTOC = "TOC";
inline constexpr const char* kFichierOldTOC = "OLDTOC";

using TexteNom = std::array<char, kLongueurNom>;

struct EnregTOC {
    int16_t PtrPrec = 0;
    int16_t PtrSuiv = 0;
    int16_t Index = 0;
    int16_t TypF = 0;
    int16_t LgNom = 0;
    TexteNom NomFichier{};
};

struct EnteteTOC {
    int16_t IndexLibre = 2;
    int16_t PtrDeb = 1;
    int16_t PtrFin = 1;
    int16_t PtrCour = 1;
    int16_t NbFic = 0;
    TexteNom texte{};
};

struct EnregOldTOC {
    int16_t TypF = 0;
    int16_t Index = 0;
    int16_t LgNom = 0;
    TexteNom nom{};
};

// Byte images, little-endian.
std::array<uint8_t, kLongueurEnregTOC> Encoder(const EnregTOC& e);
std::array<uint8_t, kLongueurEnregTOC> Encoder(const EnteteTOC& h);
EnregTOC DecoderEnreg(const uint8_t* octets);
EnteteTOC DecoderEntete(const uint8_t* octets);
EnregOldTOC DecoderOldTOC(const uint8_t* octets);

// A name left-aligned and blank-padded (or cut) to 60 bytes.
TexteNom NomSur60(const std::string& nom);

// The record operations. When TOC cannot be had (held by the other program past the retry time,
// or damaged), an operation prints a French line saying so and changes nothing: the searches then
// return -1 and LireEnreg returns false.
void CreerTOCVierge();
bool AjouterEnreg(EnregTOC& entree);
bool SupprimerEnreg(int16_t numero);
bool LireEnreg(int16_t numero, EnregTOC& tampon);
int16_t RechercherEnreg(int16_t type, const std::string& nom);
int16_t RechercherSansNom(int16_t type);

}  // namespace cat
