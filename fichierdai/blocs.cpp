/*
 * Follows the block framing in two ways: byte by byte, with the state in the caller's LecteurBloc,
 * or over a file in memory, by offsets. Neither way compares a checksum.
 */
#include "fichierdai/blocs.h"

namespace fdai {

Defaut DefautEnTeteBloc(uint16_t longueur, int64_t reste, bool tete) {
    if (longueur == 0 && !tete) return Defaut::LongueurNulle;
    // The frame counts too: a block of length 2 needs 6 bytes.
    if (reste < longueur + static_cast<int64_t>(kCadreBloc)) return Defaut::BlocTronque;
    return Defaut::Aucun;
}

ChampBloc LireChamp(LecteurBloc& l, uint8_t octet) {
    const ChampBloc champ = l.champ;
    switch (champ) {
        case ChampBloc::LongueurFort:
            l.resteDonnees = long{octet} << 8;
            l.champ = ChampBloc::LongueurFaible;
            break;
        case ChampBloc::LongueurFaible:
            l.resteDonnees |= octet;
            l.champ = ChampBloc::SommeLongueur;
            break;
        // A length of 0 must skip Donnees, where the countdown would go to -1 and miss its end.
        case ChampBloc::SommeLongueur: l.champ = l.resteDonnees > 0 ? ChampBloc::Donnees : ChampBloc::SommeBloc; break;
        case ChampBloc::Donnees:
            if (--l.resteDonnees == 0) l.champ = ChampBloc::SommeBloc;
            break;
        case ChampBloc::SommeBloc: l.champ = ChampBloc::Fini; break;
        case ChampBloc::Fini: break;
    }
    return champ;
}

BlocsDAI LireBlocs(std::span<const uint8_t> fichier) {
    BlocsDAI b;
    size_t pos = 1;
    for (int i = 0; i < kBlocsParFichier; ++i) {
        if (fichier.size() < pos + kEnteteBloc) return b;
        const uint16_t n = LongueurBloc(fichier[pos], fichier[pos + 1]);
        if (fichier.size() < pos + kCadreBloc + n) return b;
        b.debut[i] = pos + kEnteteBloc;
        b.longueur[i] = n;
        pos += kCadreBloc + n;
    }
    // With lengths 5, 2 and 10, pos ends at 1 + 9 + 6 + 14 = 30, so a 31-byte file is not
    // complete.
    b.complet = pos == fichier.size();
    return b;
}

}  // namespace fdai
