/*
 * Builds, measures and checks length-prefixed blocks, with one checksum over the length bytes and
 * one over the data. The whole-block functions need the bytes in memory; LireChamp instead follows
 * a stream through a state that its caller keeps, and compares no checksum.
 */
#include "fichierdai/blocs.h"

#include "fichierdai/checksum.h"

namespace fdai {

Defaut DefautEnTeteBloc(uint16_t longueur, int64_t reste, bool tete) {
    if (longueur == 0 && !tete) return Defaut::LongueurNulle;
    // reste counts the frame as well, so a length of 10 needs 14 bytes left.
    if (reste < longueur + static_cast<int64_t>(kCadreBloc)) return Defaut::BlocTronque;
    return Defaut::Aucun;
}

// 0 can stand for a bad header because a real block takes at least the four bytes of its frame.
size_t TailleBloc(std::span<const uint8_t> entete) {
    if (entete.size() < kEnteteBloc || ChecksumDAI(entete.first(2)) != entete[2]) return 0;
    return LongueurBloc(entete[0], entete[1]) + kCadreBloc;
}

Defaut JugerBloc(std::span<const uint8_t> bloc) {
    const size_t taille = TailleBloc(bloc);
    if (taille == 0) return Defaut::ChecksumLongueur;
    if (bloc.size() != taille) return Defaut::BlocTronque;
    if (ChecksumDAI(bloc.subspan(kEnteteBloc, taille - kCadreBloc)) != bloc.back()) return Defaut::ChecksumBloc;
    return Defaut::Aucun;
}

void AjouterBloc(std::vector<uint8_t>& fichier, std::span<const uint8_t> donnees) {
    const uint8_t longueur[2] = {static_cast<uint8_t>(donnees.size() >> 8), static_cast<uint8_t>(donnees.size())};
    fichier.insert(fichier.end(), longueur, longueur + 2);
    fichier.push_back(ChecksumDAI(longueur));
    fichier.insert(fichier.end(), donnees.begin(), donnees.end());
    fichier.push_back(ChecksumDAI(donnees));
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
        // A length of 0 must skip Donnees: the countdown would go to -1 and miss its end at 0.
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
        // Lengths of 5, 2 and 10 put the data at offsets 4, 13 and 19 and end the walk at 30, so
        // only a file of exactly 30 bytes is complete.
        b.debut[i] = pos + kEnteteBloc;
        b.longueur[i] = n;
        pos += kCadreBloc + n;
    }
    b.complet = pos == fichier.size();
    return b;
}

}  // namespace fdai
