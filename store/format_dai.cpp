#include "store/format_dai.h"

#include <algorithm>

namespace depot {

namespace {

Analyse Echec(Analyse a, Defaut d, size_t position) {
    a.defaut = d;
    a.bloc = static_cast<int>(a.blocs.size()) + 1;
    a.position = position;
    return a;
}

}  // namespace

Analyse AnalyserFichierDAI(std::span<const uint8_t> octets) {
    Analyse a;
    if (octets.empty()) {
        a.defaut = Defaut::FichierVide;
        return a;
    }
    size_t pos = 1;  // past the type byte
    // The leading block must be there, so a file of the type byte alone is a truncated block 1.
    while (pos < octets.size() || a.blocs.empty()) {
        const size_t reste = octets.size() - pos;
        // Fewer bytes than a block header after a complete block cannot start another block.
        if (reste < 3) return Echec(a, a.blocs.empty() ? Defaut::BlocTronque : Defaut::OctetsEnTrop, pos);
        const uint8_t* p = octets.data() + pos;
        if ((ChecksumDAI({p, 2}) ^ p[2]) != 0) return Echec(a, Defaut::ChecksumLongueur, pos);
        const uint16_t n = static_cast<uint16_t>((p[0] << 8) | p[1]);
        // An empty leading block is an unnamed file; an empty data block cannot be served, since
        // the DAI's loader reads a length of 0 as 65536.
        if (n == 0 && !a.blocs.empty()) return Echec(a, Defaut::LongueurNulle, pos);
        if (reste < static_cast<size_t>(n) + 4) return Echec(a, Defaut::BlocTronque, pos);
        if ((ChecksumDAI({p + 3, n}) ^ p[3 + n]) != 0) return Echec(a, Defaut::ChecksumBloc, pos);
        a.blocs.push_back({pos, n});
        pos += static_cast<size_t>(n) + 4;
    }
    return a;
}

std::string TexteDefaut(const Analyse& a) {
    const char* raison = "";
    switch (a.defaut) {
        case Defaut::Aucun: return "structure correcte";
        case Defaut::FichierVide: return "fichier vide";
        case Defaut::ChecksumLongueur: raison = "checksum de la longueur erroné"; break;
        case Defaut::LongueurNulle:
            raison = "bloc de données de longueur nulle, que le chargeur du DAI prendrait pour 65536 octets";
            break;
        case Defaut::BlocTronque: raison = "bloc tronqué par la fin du fichier"; break;
        case Defaut::ChecksumBloc: raison = "checksum du bloc erroné"; break;
        case Defaut::OctetsEnTrop:
            return "octets en trop après le bloc " + std::to_string(a.bloc - 1) + " (octet " +
                   std::to_string(a.position + 1) + ")";
    }
    return "bloc " + std::to_string(a.bloc) + (a.bloc == 1 ? " (bloc d'en-tête, octet " : " (octet ") +
           std::to_string(a.position + 1) + ") : " + raison;
}

std::string TexteBlocEnTete(std::span<const uint8_t> octets, const Analyse& a) {
    if (!a.Bon()) return {};
    const BlocDAI& b = a.blocs.front();
    return std::string(reinterpret_cast<const char*>(octets.data()) + b.debut + 3, b.longueur);
}

bool NomImprimable(const std::string& texte) {
    const bool tous = std::all_of(texte.begin(), texte.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    return tous && texte.find_first_not_of(' ') != std::string::npos;
}

}  // namespace depot
