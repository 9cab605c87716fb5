// The store's layout check and import on arbitrary bytes, into an empty folder. Properties: no
// crash; a file that the check refuses leaves nothing behind; a file it accepts (with a digit
// type byte) is imported, its data file byte for byte the input, and the catalogue read back
// whole with one entry naming it.
#include <filesystem>
#include <string>

#include "platform/doubles/doubles.h"
#include "platform/runtime.h"
#include "store/controle_liste.h"
#include "store/format_dai.h"
#include "store/importer.h"
#include "store/lecture_toc.h"
#include "tests/fuzz/dossier_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EntrerDossierPrive();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const auto& e : std::filesystem::directory_iterator("."))
        std::filesystem::remove(e.path());
    plat::InstallerDoubles();
    const fuzz::Octets octets(data, data + size);
    const depot::Analyse a = depot::AnalyserFichierDAI(octets);
    depot::BilanImport b;
    try {
        b = depot::ImporterOctets(octets, {std::nullopt, std::nullopt, "essai.dai", std::nullopt, false});
    } catch (const plat::FinProgramme& f) {
        fuzz::Echec("l'import a mis fin au programme : " + f.message);
    }
    const bool attendu = a.Bon() && octets[0] >= '0' && octets[0] <= '9';
    if (!attendu) {
        if (b.issue == depot::Issue::Importe) fuzz::Echec("fichier mal formé importé");
        if (!std::filesystem::is_empty(".")) fuzz::Echec("un refus a laissé un fichier");
        return 0;
    }
    if (b.issue != depot::Issue::Importe) fuzz::Echec("fichier bien formé refusé : " + b.raison);
    if (fuzz::Lire(cat::NomDonnees(b.index)) != octets) fuzz::Echec("fichier de données différent de l'entrée");
    const depot::Catalogue c = depot::LireCatalogue();
    if (!c.erreur.empty() || c.entrees.size() != 1) fuzz::Echec("catalogue illisible après l'import : " + c.erreur);
    if (c.entrees[0].enreg.Index != b.index || c.entrees[0].enreg.TypF != octets[0] - '0')
        fuzz::Echec("l'entrée ne nomme pas le fichier importé");
    cat::ListeTOC liste;
    std::vector<cat::EnregTOC> enregs;
    if (!cat::LireTout(liste, enregs).Bon()) fuzz::Echec("TOC illisible");
    const depot::ControleListe controle = depot::ControlerListe(liste.entete, enregs);
    if (!controle.problemes.empty()) fuzz::Echec("liste incohérente : " + controle.problemes.front());
    return 0;
}
