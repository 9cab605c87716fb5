/*
 * Replaces TOC with a blank catalogue and, for the conversion, refills it from OLDTOC.
 * ConversionTOC opens and counts OLDTOC before RemplacerTOC touches TOC, then ConvertirEntrees
 * reads the old records in order and appends each through AjouterEnreg. NouveauTOC stops after the
 * replacement.
 */
#include "maintenance/conversion.h"

#include "base/cp437.h"
#include "base/formats.h"
#include "catalogue/acces_toc.h"
#include "catalogue/fichier_enreg.h"
#include "catalogue/sauvegarde.h"
#include "catalogue/toc.h"
#include "maintenance/couleurs.h"
#include "platform/runtime.h"

namespace tom {

namespace {

// The colour goes back to light grey before the line ends, so whatever is printed next is not red.
void LigneRouge(const char* texte) {
    plat::CouleurAvant(plat::P().ecran, kRougeClair);
    plat::Afficher(texte);
    plat::CouleurAvant(plat::P().ecran, kGrisClair);
    plat::FinDeLigne();
}

void TetesConversion(const char* a, const char* b, const char* c, const char* d) {
    plat::AfficherLigne(
        plat::Formater("\\   \\ \\   \\ \\   \\ &", {std::string(a), std::string(b), std::string(c), std::string(d)}));
}

// Converts records 2 to the end; stops at the first entry that cannot be appended, since going
// on would change the order of the entries.
void ConvertirEntrees(cat::FichierEnreg& ancien) {
    uint8_t octets[cat::kLongueurEnregOldTOC];
    int k = 2;
    // Any nonzero result ends the loop, and k is then the number of the record that could not be
    // read.
    for (; cat::LireEnregistrement(ancien, k, octets) == 0; ++k) {
        const cat::EnregOldTOC o = cat::DecoderOldTOC(octets);
        plat::AfficherLigne(plat::Formater("##### ##### #####  &", {long{o.TypF}, long{o.Index}, long{o.LgNom},
                                                                    std::string(o.nom.begin(), o.nom.end())}));
        cat::EnregTOC e;
        e.TypF = o.TypF;
        e.Index = o.Index;
        e.LgNom = o.LgNom;
        e.NomFichier = o.nom;
        if (!cat::AjouterEnreg(e)) {
            // The entries appended so far stay in TOC; k names the first one left out.
            plat::AfficherLigne(
                plat::Cp437("Conversion interrompue à l'enregistrement " + std::to_string(k) + " de OLDTOC"));
            return;
        }
    }
    const int64_t taille = plat::TailleFichier(ancien.f);
    // Records 1 to k - 1 were whole. If 2 to 4 were converted, k is 5 and four record lengths come
    // off the file size; a positive rest is a truncated last record. The cast keeps the product in
    // 64 bits.
    const int64_t reste = taille - static_cast<int64_t>(k - 1) * cat::kLongueurEnregOldTOC;
    if (reste > 0) {
        plat::AfficherLigne(plat::Cp437("Dernier enregistrement de OLDTOC incomplet (" + std::to_string(reste) +
                                        " octets) : non converti"));
    }
}

}  // namespace

bool RemplacerTOC() {
    // TOC stays held from the copy to the blank header, so that nothing lands in between.
    cat::FichierEnreg toc;
    if (!cat::Signaler(cat::OuvrirTOC(toc, cat::Mode::MiseAJour))) return false;
    bool garde = false;
    // A refused copy returns here, before CreerTOCVierge, so the existing catalogue is not blanked
    // without its backup. `garde` tells whether there was anything to keep.
    if (!cat::Signaler(cat::GarderCopieTOC(toc, garde))) return false;
    if (garde) plat::AfficherLigne(cat::TexteCopieGardee());
    return cat::CreerTOCVierge();
}

void ConversionTOC() {
    plat::EffacerPage(plat::P().ecran);
    LigneRouge("Conversion de OLDTOC vers TOC");
    cat::FichierEnreg ancien;
    if (!cat::Signaler(
            cat::OuvrirEnreg(ancien, cat::kFichierOldTOC, cat::kLongueurEnregOldTOC, cat::Mode::Lecture, false)))
        return;
    // A missing OLDTOC (a typo, the wrong folder) must not cost the catalogue that is there.
    if (cat::NombreEnreg(ancien) < 2) {
        // A missing OLDTOC gets past the opening above without an open file, which is how the two
        // messages are told apart.
        plat::AfficherLigne(plat::Cp437(ancien.f.Ouvert() ? "Rien à convertir : OLDTOC ne contient aucune entrée"
                                                          : "Rien à convertir : pas de fichier OLDTOC"));
        return;
    }
    // From here TOC is blank, and the entries are appended to it in OLDTOC's order.
    if (!RemplacerTOC()) return;
    TetesConversion("TypF.", "Index", "LgNom", "Nom De Fichier DAI");
    TetesConversion("=====", "=====", "=====", "==================");
    ConvertirEntrees(ancien);
    cat::Fermer(ancien);
    LigneRouge("Fin de conversion de OLDTOC vers TOC");
}

// The result can be dropped: RemplacerTOC has already said why it refused, and nothing follows
// that depends on it.
void NouveauTOC() { RemplacerTOC(); }

}  // namespace tom
