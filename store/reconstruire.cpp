// Rebuild: a new TOC from the numbered data files of the folder, in number order, each entry's
// name and type taken from the file itself. The old TOC is kept as TOC.bak first; then, with TOC
// held, a blank header is written and flushed before the entries, and the full header last, so
// that a run cut off anywhere leaves a consistent (if empty) catalogue and the copy.
#include <algorithm>

#include "catalogue/acces_toc.h"
#include "catalogue/noyau.h"
#include "catalogue/sauvegarde.h"
#include "platform/cp437.h"
#include "platform/fichier.h"
#include "platform/signaux.h"
#include "store/depot.h"
#include "store/format_dai.h"
#include "store/lecture_fichier.h"
#include "store/lecture_toc.h"

namespace depot {

namespace {

// The entry for one data file, or false with the reason it is left out.
bool EntreeDe(int numero, cat::EnregTOC& e, std::string& raison) {
    const std::string nom = NomDonnees(static_cast<int16_t>(numero));
    std::vector<uint8_t> octets;
    if (const int err = LireFichierDAI(nom, octets)) {
        raison = "illisible : " + plat::TexteErreur(err);
        return false;
    }
    const Analyse a = AnalyserFichierDAI(octets);
    if (!a.Bon()) {
        raison = TexteDefaut(a);
        return false;
    }
    const std::string enTete = TexteBlocEnTete(octets, a);
    const std::string texte = NomImprimable(enTete) ? enTete : nom;
    const uint8_t t = octets[0];
    e = cat::EnregTOC{};
    e.Index = static_cast<int16_t>(numero);
    // A digit is the DAI's own type byte; any other byte is kept as its value.
    e.TypF = static_cast<int16_t>(t >= '0' && t <= '9' ? t - '0' : t);
    e.NomFichier = cat::NomSur60(texte);
    e.LgNom = static_cast<int16_t>(std::min<size_t>(texte.size(), INT16_MAX));
    return true;
}

cat::Resultat Ecrire(cat::FichierEnreg& toc, std::vector<cat::EnregTOC>& entrees) {
    if (cat::Resultat r = cat::Ecrire(toc, {{1, cat::Encoder(cat::EnteteTOC{})}}); !r.Bon()) return r;
    if (entrees.empty()) return {};
    const int n = static_cast<int>(entrees.size());
    std::vector<cat::Ecriture> ecritures;
    for (int i = 0; i < n; ++i) {
        cat::EnregTOC& e = entrees[static_cast<size_t>(i)];
        const int enreg = i + 2;
        e.PtrPrec = static_cast<int16_t>(i == 0 ? enreg : enreg - 1);
        e.PtrSuiv = static_cast<int16_t>(i == n - 1 ? enreg : enreg + 1);
        ecritures.push_back({enreg, cat::Encoder(e)});
    }
    cat::EnteteTOC h;
    h.IndexLibre = static_cast<int16_t>(n + 2);
    h.PtrDeb = 2;
    h.PtrFin = static_cast<int16_t>(n + 1);
    h.PtrCour = 2;
    h.NbFic = static_cast<int16_t>(n);
    ecritures.push_back({1, cat::Encoder(h)});
    return cat::Ecrire(toc, ecritures);
}

}  // namespace

int Reconstruire(std::ostream& out, std::ostream& err) {
    std::vector<cat::EnregTOC> entrees;
    size_t ecartes = 0;
    const std::vector<int> numeros = plat::FichiersNumerotes();
    for (int numero : numeros) {
        if (numero < 1 || numero > 32767) continue;
        cat::EnregTOC e;
        std::string raison;
        if (static_cast<int>(entrees.size()) == cat::kDernierEnreg - 1) {
            raison = "le catalogue est plein";
        } else if (EntreeDe(numero, e, raison)) {
            entrees.push_back(e);
            continue;
        }
        ++ecartes;
        out << "Écarté : " << NomDonnees(static_cast<int16_t>(numero)) << " : " << raison << "\n";
    }

    const plat::SignauxDifferes differes;
    cat::FichierEnreg toc;
    cat::Resultat r = cat::OuvrirTOC(toc, cat::Mode::MiseAJour, true);
    bool garde = false;
    if (r.Bon()) r = cat::GarderCopieTOC(toc, garde);
    if (r.Bon() && garde) out << NomAffichable(cat::TexteCopieGardee()) << "\n";
    if (r.Bon()) r = Ecrire(toc, entrees);
    if (!r.Bon()) {
        err << "Reconstruction impossible : " << NomAffichable(r.texte) << "\n";
        return 1;
    }
    out << "TOC reconstruit : " << entrees.size() << " entrée(s)";
    if (ecartes) out << ", " << ecartes << " fichier(s) de données écarté(s)";
    out << "\n";
    return ecartes ? 1 : 0;
}

}  // namespace depot
