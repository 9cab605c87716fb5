#include "fichierdai/analyse.h"

#include "fichierdai/blocs.h"
#include "fichierdai/checksum.h"

namespace fdai {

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
        if (reste < kEnteteBloc) return Echec(a, a.blocs.empty() ? Defaut::BlocTronque : Defaut::OctetsEnTrop, pos);
        const uint8_t* p = octets.data() + pos;
        if (TailleBloc({p, kEnteteBloc}) == 0) return Echec(a, Defaut::ChecksumLongueur, pos);
        const uint16_t n = LongueurBloc(p[0], p[1]);
        if (const Defaut d = DefautEnTeteBloc(n, static_cast<int64_t>(reste), a.blocs.empty()); d != Defaut::Aucun)
            return Echec(a, d, pos);
        if (ChecksumDAI({p + kEnteteBloc, n}) != p[kEnteteBloc + n]) return Echec(a, Defaut::ChecksumBloc, pos);
        a.blocs.push_back({pos, n});
        pos += static_cast<size_t>(n) + kCadreBloc;
    }
    return a;
}

std::string TexteDefaut(const Analyse& a) {
    switch (a.defaut) {
        case Defaut::Aucun: return "structure correcte";
        case Defaut::FichierVide: return TexteRaison(a.defaut);
        case Defaut::OctetsEnTrop:
            return "octets en trop après le bloc " + std::to_string(a.bloc - 1) + " (octet " +
                   std::to_string(a.position + 1) + ")";
        default: break;
    }
    // The position is where the block starts (its first length byte), whichever of its bytes is
    // wrong: the message says so rather than point at a byte that may be right.
    return "bloc " + std::to_string(a.bloc) +
           (a.bloc == 1 ? " (bloc d'en-tête, qui commence à l'octet " : " (qui commence à l'octet ") +
           std::to_string(a.position + 1) + ") : " + TexteRaison(a.defaut);
}

}  // namespace fdai
