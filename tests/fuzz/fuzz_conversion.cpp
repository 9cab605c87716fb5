// The conversion on arbitrary OLDTOC bytes, over a TOC that held something else. Properties: no
// crash; the new TOC is consistent; old record k became TOC record k with its fields unchanged,
// in the order of OLDTOC; an OLDTOC without entries leaves TOC as it was.
#include <string>

#include "catalogue/toc.h"
#include "maintenance/conversion.h"
#include "platform/doubles/doubles.h"
#include "platform/runtime.h"
#include "tests/commun/invariants_toc.h"
#include "tests/fuzz/dossier_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EntrerDossierPrive();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Octets ancien(data, data + size);
    fuzz::Ecrire(cat::kFichierOldTOC, ancien);
    // Stale records that the blank header must make unreachable.
    const fuzz::Octets avant(5 * cat::kLongueurEnregTOC, 0xA5);
    fuzz::Ecrire(cat::kFichierTOC, avant);
    plat::InstallerDoubles();
    try {
        tom::ConversionTOC();
    } catch (const plat::FinProgramme& f) {
        fuzz::Echec("la conversion a mis fin au programme : " + f.message);
    }
    const fuzz::Octets toc = fuzz::Lire(cat::kFichierTOC);
    const int m = std::max<int>(0, static_cast<int>(size / cat::kLongueurEnregOldTOC) - 1);
    // Nothing to convert changes nothing.
    if (m == 0) {
        if (toc != avant) fuzz::Echec("TOC changé sans rien à convertir");
        return 0;
    }
    const std::string faute = essai::InvariantsTOC(toc);
    if (!faute.empty()) fuzz::Echec("TOC incohérent après la conversion : " + faute);

    const cat::EnteteTOC h = cat::DecoderEntete(toc.data());
    if (h.NbFic != m) fuzz::Echec("NbFic " + std::to_string(h.NbFic) + " pour " + std::to_string(m) + " entrées");
    for (int k = 2; k < m + 2; ++k) {
        const cat::EnregOldTOC o =
            cat::DecoderOldTOC(ancien.data() + static_cast<size_t>(k - 1) * cat::kLongueurEnregOldTOC);
        const cat::EnregTOC e = cat::DecoderEnreg(toc.data() + static_cast<size_t>(k - 1) * cat::kLongueurEnregTOC);
        if (e.TypF != o.TypF || e.Index != o.Index || e.LgNom != o.LgNom || e.NomFichier != o.nom)
            fuzz::Echec("l'entrée " + std::to_string(k) + " diffère de l'ancienne");
    }
    return 0;
}
