// The record operations and views on arbitrary TOC bytes: any pointers, NbFic and lengths, a
// file of any size. Properties: no crash or out-of-bounds read (ASan), every walk ends (the
// fuzzer's time-out), an operation writes only the records it owns and never shortens the file,
// a damaged catalogue gives a line and no end of the program, and a consistent catalogue stays
// consistent through the operations whose preconditions hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "catalogue/toc.h"
#include "catalogue/vues.h"
#include "platform/doubles/doubles.h"
#include "platform/runtime.h"
#include "tests/commun/invariants_toc.h"
#include "tests/fuzz/dossier_fuzz.h"

namespace {

constexpr int L = cat::kLongueurEnregTOC;

enum Op { Vierge, Ajout, Suppression, Lecture, Recherche, SansNom, Directe, Inverse, Liste, NbOps };

bool Entier(const fuzz::Octets& toc, int n) { return n >= 1 && static_cast<size_t>(n) * L <= toc.size(); }

cat::EnregTOC EntreeDe(const fuzz::Octets& toc, int n) {
    return cat::DecoderEnreg(toc.data() + static_cast<size_t>(n - 1) * L);
}

cat::EnteteTOC EnteteDe(const fuzz::Octets& toc) {
    return toc.size() >= static_cast<size_t>(L) ? cat::DecoderEntete(toc.data()) : cat::EnteteTOC{};
}

bool DansListe(const fuzz::Octets& toc, int n) {
    const cat::EnteteTOC h = EnteteDe(toc);
    int p = h.PtrDeb;
    for (int c = h.NbFic; c > 0; --c) {
        if (p == n) return true;
        p = EntreeDe(toc, p).PtrSuiv;
    }
    return false;
}

// The records an operation may rewrite, from what the file held before it.
std::set<int> Permis(Op op, const fuzz::Octets& toc, int arg) {
    const cat::EnteteTOC h = EnteteDe(toc);
    switch (op) {
        case Vierge:
        case Lecture:
        case Directe:
        case Inverse: return {1};
        case Ajout: return {1, h.PtrFin, cat::IndexLibreDe(h)};
        case Suppression:
            if (!Entier(toc, arg) || arg < 2) return {};
            return {1, EntreeDe(toc, arg).PtrPrec, EntreeDe(toc, arg).PtrSuiv};
        default: return {};
    }
}

void VerifierEcritures(Op op, const fuzz::Octets& avant, const fuzz::Octets& apres, int arg) {
    if (apres.size() < avant.size()) fuzz::Echec("le fichier TOC a raccourci");
    const std::set<int> permis = Permis(op, avant, arg);
    // Writing its own records may lengthen the file (a header into an empty one, an append).
    const int plusHaut = permis.empty() ? 0 : *permis.rbegin();
    if (apres.size() > avant.size() && apres.size() > static_cast<size_t>(plusHaut) * L)
        fuzz::Echec("TOC allongé de " + std::to_string(avant.size()) + " à " + std::to_string(apres.size()) +
                    " octets par l'opération " + std::to_string(op));
    // Record by record, not byte by byte: an append far out makes a file of megabytes, mostly the
    // hole that reads as zeros.
    fuzz::Octets ancien = avant;
    ancien.resize(apres.size(), 0);
    for (size_t debut = 0; debut < apres.size(); debut += L) {
        const size_t n = std::min<size_t>(L, apres.size() - debut);
        if (std::memcmp(apres.data() + debut, ancien.data() + debut, n) != 0 &&
            !permis.count(static_cast<int>(debut / L) + 1))
            fuzz::Echec("écriture hors des enregistrements de l'opération (" + std::to_string(op) +
                        ") à l'enregistrement " + std::to_string(debut / L + 1));
    }
}

// With a consistent catalogue and the operation's precondition met, the result stays consistent.
void VerifierCoherence(Op op, const fuzz::Octets& avant, const fuzz::Octets& apres, int arg) {
    if (!essai::InvariantsTOC(avant).empty()) return;
    const cat::EnteteTOC h = EnteteDe(avant);
    const bool applicable = op == Vierge || op == Directe || op == Inverse || op == Liste || op == Recherche ||
                            op == SansNom || (op == Ajout && cat::IndexLibreDe(h) <= cat::kDernierEnreg) ||
                            ((op == Suppression || op == Lecture) && DansListe(avant, arg));
    if (!applicable) return;
    const std::string faute = essai::InvariantsTOC(apres);
    if (!faute.empty()) fuzz::Echec("catalogue incohérent après l'opération " + std::to_string(op) + " : " + faute);
    const int nb = EnteteDe(apres).NbFic;
    if (op == Ajout && nb != h.NbFic + 1) fuzz::Echec("l'ajout n'a pas compté l'entrée");
    if (op == Suppression && nb != h.NbFic - 1) fuzz::Echec("la suppression n'a pas décompté l'entrée");
}

void VerifierTrouve(const fuzz::Octets& toc, int16_t r, int16_t type, const std::string& nom) {
    if (r == -1) return;
    if (r < 2 || !Entier(toc, r)) fuzz::Echec("recherche hors des entrées : " + std::to_string(r));
    const cat::EnregTOC e = EntreeDe(toc, r);
    if (e.TypF != type || nom.size() > 60 || !std::equal(nom.begin(), nom.end(), e.NomFichier.begin()))
        fuzz::Echec("la recherche rend une entrée qui ne convient pas");
}

// The views walk NbFic entries, and a record that points at itself makes any NbFic a walk: at
// 32767 steps each drawn on the screen, inputs of a second each came to fill the corpus and the
// run slowed tenfold. A few hundred steps take every path a longer walk takes, and stay above the
// records an input can hold, so that a count beyond the file is still seen.
constexpr int kNbFicFuzz = 300;

void BornerNbFic(fuzz::Octets& toc) {
    if (toc.size() < 10) return;
    const int nb = static_cast<int16_t>(toc[8] | toc[9] << 8);
    if (nb <= kNbFicFuzz) return;
    const int borne = nb % (kNbFicFuzz + 1);
    toc[8] = static_cast<uint8_t>(borne & 0xFF);
    toc[9] = static_cast<uint8_t>(borne >> 8);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EntrerDossierPrive();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    const int nbOps = fdp.ConsumeIntegralInRange(1, 4);
    struct Etape {
        Op op;
        int16_t arg;
        int16_t type;
        std::string nom;
    };
    std::vector<Etape> etapes;
    for (int i = 0; i < nbOps; ++i) {
        Etape e{static_cast<Op>(fdp.ConsumeIntegralInRange<int>(0, NbOps - 1)),
                fdp.ConsumeIntegral<int16_t>(),
                fdp.ConsumeIntegralInRange<int16_t>(-1, 8),
                {}};
        for (int k = fdp.ConsumeIntegralInRange(0, 3); k > 0; --k)
            e.nom.push_back(fdp.ConsumeIntegral<char>());
        etapes.push_back(e);
    }
    fuzz::Octets toc = fdp.ConsumeRemainingBytes<uint8_t>();
    BornerNbFic(toc);
    fuzz::Ecrire(cat::kFichierTOC, toc);

    plat::Doubles& d = plat::InstallerDoubles();
    // The listing pauses every page for the space bar.
    d.clavier.avantLecture = [](plat::FakeClavier& c, long) {
        if (c.touches.empty() && plat::P().touches.tampon.empty()) c.touches.push_back(" ");
    };
    for (const Etape& e : etapes) {
        const fuzz::Octets avant = fuzz::Lire(cat::kFichierTOC);
        try {
            switch (e.op) {
                case Vierge: cat::CreerTOCVierge(); break;
                case Ajout: {
                    cat::EnregTOC n;
                    n.TypF = e.type;
                    n.Index = e.arg;
                    n.LgNom = static_cast<int16_t>(e.nom.size());
                    n.NomFichier = cat::NomSur60(e.nom);
                    cat::AjouterEnreg(n);
                    break;
                }
                case Suppression: cat::SupprimerEnreg(e.arg); break;
                case Lecture: {
                    cat::EnregTOC t;
                    cat::LireEnreg(e.arg, t);
                    break;
                }
                case Recherche: VerifierTrouve(avant, cat::RechercherEnreg(e.type, e.nom), e.type, e.nom); break;
                case SansNom: VerifierTrouve(avant, cat::RechercherSansNom(e.type), e.type, ""); break;
                case Directe: cat::LectureTOC(0, cat::kVuesKestran); break;
                case Inverse: cat::LectureTOC(1, cat::kVuesTombril); break;
                case Liste: cat::ListerTOC(cat::kVuesKestran); break;
                case NbOps: break;
            }
        } catch (const plat::FinProgramme& f) {
            fuzz::Echec("une opération du catalogue a mis fin au programme : " + f.message);
        }
        const fuzz::Octets apres = fuzz::Lire(cat::kFichierTOC);
        VerifierEcritures(e.op, avant, apres, e.arg);
        VerifierCoherence(e.op, avant, apres, e.arg);
    }
    return 0;
}
