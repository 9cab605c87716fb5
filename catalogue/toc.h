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

// The longest name an entry is given (its LgNom): the DAI's name block is shorter than 256 bytes,
// and so is an answer typed to tombril.
inline constexpr int kLongueurNomMax = 255;

inline TexteNom Blancs() {
    TexteNom t;
    t.fill(' ');
    return t;
}

struct EnregTOC {
    int16_t PtrPrec = 0;
    int16_t PtrSuiv = 0;
    int16_t Index = 0;
    int16_t TypF = 0;
    int16_t LgNom = 0;
    TexteNom NomFichier = Blancs();
};

struct EnteteTOC {
    int16_t IndexLibre = 2;
    int16_t PtrDeb = 1;
    int16_t PtrFin = 1;
    int16_t PtrCour = 1;
    int16_t NbFic = 0;
    TexteNom texte = Blancs();  // EnteteTOC{} is the blank header
};

struct EnregOldTOC {
    int16_t TypF = 0;
    int16_t Index = 0;
    int16_t LgNom = 0;
    TexteNom nom = Blancs();
};

// Byte images, little-endian.
std::array<uint8_t, kLongueurEnregTOC> Encoder(const EnregTOC& e);
std::array<uint8_t, kLongueurEnregTOC> Encoder(const EnteteTOC& h);
EnregTOC DecoderEnreg(const uint8_t* octets);
EnteteTOC DecoderEntete(const uint8_t* octets);
std::array<uint8_t, kLongueurEnregOldTOC> Encoder(const EnregOldTOC& e);
EnregOldTOC DecoderOldTOC(const uint8_t* octets);

// A name left-aligned and blank-padded (or cut) to 60 bytes.
TexteNom NomSur60(const std::string& nom);

// The data file of an entry: its Index written with five digits.
std::string NomDonnees(int16_t index);

// Entries live in records 2 to 32767: a 16-bit record number goes no further.
inline constexpr int kDernierEnreg = 32767;

// IndexLibre as the record number it is: a full catalogue holds 32768 there, which the 16-bit
// field keeps as its bit pattern.
inline int IndexLibreDe(const EnteteTOC& h) { return static_cast<uint16_t>(h.IndexLibre); }

// What a message about a damaged catalogue ends with: the check, then the repair.
inline constexpr const char* kConseilReparation = "lancer tombril verify, puis tombril rebuild";

// What kestran says at start about the catalogue of its folder.
enum class EtatTOC {
    Present,
    Absent,       // no TOC file: every LOAD would find nothing
    LectureSeule  // readable, not writable: the read cursor lives in memory for the run
};
EtatTOC EtatDuCatalogue();

// The record operations. When TOC cannot be had (held by the other program past the retry time,
// or damaged, or full for an append), an operation prints a French line saying so and changes
// nothing: the searches then return -1 and the others false. A missing or empty TOC reads as a
// blank catalogue. Any other failure of the file ends the program (plat::Terminer).
bool CreerTOCVierge();
bool AjouterEnreg(EnregTOC& entree);
bool SupprimerEnreg(int16_t numero);
bool LireEnreg(int16_t numero, EnregTOC& tampon);
int16_t RechercherEnreg(int16_t type, const std::string& nom);
int16_t RechercherSansNom(int16_t type);

}  // namespace cat
