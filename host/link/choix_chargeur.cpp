#include "host/link/choix_chargeur.h"

#include "host/console/ecrans.h"
#include "host/link/boot.h"
#include "platform/runtime.h"

namespace dai {

namespace {
bool gRapide = false;  // set once from the command line, before the first command
bool gCompression = true;
}  // namespace

void ChoisirChargeurRapide(bool rapide) { gRapide = rapide; }
bool ChargeurRapideChoisi() { return gRapide; }
void ChoisirCompression(bool compresser) { gCompression = compresser; }
bool CompressionChoisie() { return gCompression; }

void EnvoyerBootChoisi(int32_t origine, const std::string& entree, const ImageChargeur& normale,
                       const ImageRapide& rapide, const std::string& version) {
    // What an earlier boot said (its end, or why it stopped) must not pass for this one's.
    con::EffacerPageTravail();
    if (gRapide) plat::AfficherLigne("Chargeur rapide, version " + version + " (blocs d'un seul trait)");
    if (gRapide) {
        EnvoyerBoot(origine, entree, rapide);
    } else {
        EnvoyerBoot(origine, entree, normale);
    }
}

}  // namespace dai
