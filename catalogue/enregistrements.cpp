// Byte images of the records: 16-bit little-endian integers, then the 60-byte text.
#include <algorithm>
#include <string>

#include "catalogue/toc.h"

namespace cat {

namespace {

// Going through the unsigned type keeps the bit pattern of a negative value: -2 becomes 0xFFFE and
// is stored as FE FF.
void Poser16(uint8_t* o, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    o[0] = static_cast<uint8_t>(u & 0xFF);
    o[1] = static_cast<uint8_t>(u >> 8);
}

// The inverse of Poser16: FE FF gives 65534 unsigned, then -2. An IndexLibre of 32768 therefore
// comes back negative from here.
int16_t Lire16(const uint8_t* o) { return static_cast<int16_t>(static_cast<uint16_t>(o[0] | (o[1] << 8))); }

void PoserTexte(uint8_t* o, const TexteNom& t) { std::copy(t.begin(), t.end(), o); }

TexteNom LireTexte(const uint8_t* o) {
    TexteNom t{};
    std::copy(o, o + kLongueurNom, t.begin());
    return t;
}

}  // namespace

// Five integers take bytes 0 to 9 and the text starts at 10. DecoderEnreg reads the same offsets,
// so the two must change together.
std::array<uint8_t, kLongueurEnregTOC> Encoder(const EnregTOC& e) {
    std::array<uint8_t, kLongueurEnregTOC> o{};
    Poser16(&o[0], e.PtrPrec);
    Poser16(&o[2], e.PtrSuiv);
    Poser16(&o[4], e.Index);
    Poser16(&o[6], e.TypF);
    Poser16(&o[8], e.LgNom);
    PoserTexte(&o[10], e.NomFichier);
    return o;
}

// Same shape as an entry, because the header is record 1 of the same file; only the meaning of the
// five integers differs.
std::array<uint8_t, kLongueurEnregTOC> Encoder(const EnteteTOC& h) {
    std::array<uint8_t, kLongueurEnregTOC> o{};
    Poser16(&o[0], h.IndexLibre);
    Poser16(&o[2], h.PtrDeb);
    Poser16(&o[4], h.PtrFin);
    Poser16(&o[6], h.PtrCour);
    Poser16(&o[8], h.NbFic);
    PoserTexte(&o[10], h.texte);
    return o;
}

// This record has no links, so the text starts at 6, after three integers.
std::array<uint8_t, kLongueurEnregOldTOC> Encoder(const EnregOldTOC& e) {
    std::array<uint8_t, kLongueurEnregOldTOC> o{};
    Poser16(&o[0], e.TypF);
    Poser16(&o[2], e.Index);
    Poser16(&o[4], e.LgNom);
    PoserTexte(&o[6], e.nom);
    return o;
}

EnregTOC DecoderEnreg(const uint8_t* o) {
    return EnregTOC{Lire16(&o[0]), Lire16(&o[2]), Lire16(&o[4]), Lire16(&o[6]), Lire16(&o[8]), LireTexte(&o[10])};
}

EnteteTOC DecoderEntete(const uint8_t* o) {
    return EnteteTOC{Lire16(&o[0]), Lire16(&o[2]), Lire16(&o[4]), Lire16(&o[6]), Lire16(&o[8]), LireTexte(&o[10])};
}

EnregOldTOC DecoderOldTOC(const uint8_t* o) {
    return EnregOldTOC{Lire16(&o[0]), Lire16(&o[2]), Lire16(&o[4]), LireTexte(&o[6])};
}

// A longer name is cut at the field's size and a shorter one is padded with spaces, not zeros.
TexteNom NomSur60(const std::string& nom) {
    TexteNom t;
    t.fill(' ');
    std::copy_n(nom.begin(), std::min(nom.size(), t.size()), t.begin());
    return t;
}

// Keeps the last five characters: 7 gives "00007", and 12345 gives "000012345", then "12345".
std::string NomDonnees(int16_t index) {
    const std::string texte = "0000" + std::to_string(index);
    return texte.substr(texte.size() - 5);
}

}  // namespace cat
