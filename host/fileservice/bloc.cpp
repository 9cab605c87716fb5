#include "host/fileservice/bloc.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "base/nombres.h"
#include "compression/lz_dai.h"
#include "fichierdai/blocs.h"
#include "fichierdai/checksum.h"
#include "host/console/ecrans.h"
#include "host/fileservice/arret.h"
#include "host/fileservice/attente_ack.h"
#include "host/fileservice/barre.h"
#include "host/fileservice/cache_trames.h"
#include "host/fileservice/lenteur.h"
#include "host/link/primitives.h"
#include "host/link/primitives_echange.h"
#include "platform/runtime.h"

namespace fic {

namespace {

// The stored checksum, or, once the file gave out, one that cannot match `somme`: the DAI then
// fails the block by its own check instead of taking filler for data.
int16_t ChecksumStocke(SourceBloc& source, int16_t somme) {
    const int16_t stocke = source.OctetDeControle();
    return source.Coupee() ? static_cast<int16_t>(somme ^ 0xFF) : stocke;
}

enum class Envoi { Aucun, SurACK, Flux, Tampon };

// Where the block's bytes go: nowhere (read and shown only), one on each of the DAI's ACKs, or
// back to back for the fast loader, or kept in `tampon` to be sent whole; `envoyes` counts what
// left.
struct Sortie {
    Envoi envoi = Envoi::Aucun;
    unsigned reprises = 0;
    long envoyes = 0;
    std::vector<uint8_t> tampon = {};
    long charges = 0;  // the block's length once read whole
};

// False when the operator gave up waiting for the DAI, or when the line was lost since the block
// began (`reprises`): the DAI behind the cable that came back is no longer in this block.
bool Donner(Sortie& s, int16_t octet) {
    if (s.envoi == Envoi::Aucun) return true;
    if (s.envoi == Envoi::Tampon) {
        s.tampon.push_back(static_cast<uint8_t>(octet));
        return true;
    }
    if (dai::ReprisesLigne() != s.reprises) return false;
    if (s.envoi == Envoi::SurACK && !AttendreACKouEchap(s.reprises)) return false;
    dai::EnvoyerOctet(octet);
    ++s.envoyes;
    return true;
}

// `quoi` says which checksum, for the stop notice that the shell keeps once the screen is gone.
void VerifierChecksum(const SourceBloc& source, int16_t somme, int16_t stocke, const char* quoi) {
    if (somme == stocke) {
        plat::AfficherLigne("Checksum OK");
        return;
    }
    plat::AfficherLigne(plat::Cp437("Checksum erroné"));
    Arreter(plat::Cp437(std::string("checksum erroné ") + quoi + ", fichier de données " + source.Nom()));
}

IssueBloc Abandon(bool dansBarre, unsigned reprises) {
    if (dansBarre) {
        QuitterBarre();
    } else if (plat::PageCourante(plat::P().ecran).colonne != 1) {
        plat::FinDeLigne();
    }
    const bool perdue = dai::ReprisesLigne() != reprises;
    dai::FinirEchange(!perdue);
    // Not lost: Escape, or the DAI that left the block, as the exchange says.
    dai::AnnoncerFinEchange(perdue               ? plat::Cp437("Liaison perdue : bloc abandonné")
                            : dai::EchangeFini() ? ""
                                                 : "Touche ESCAPE !");
    return IssueBloc::Abandonne;
}

IssueBloc Passer(SourceBloc& source, Sortie& s) {
    const unsigned reprises = s.reprises;
    const double debut = plat::P().horloge ? plat::P().horloge->Monotone() : 0.0;
    uint8_t somme = fdai::kDepartChecksum;
    const int16_t haut = source.Octet();
    somme = fdai::AjouterChecksum(somme, haut);
    if (!Donner(s, haut)) return Abandon(false, reprises);
    // Unsigned: a length of 32768 and more is shown as the count it is.
    const uint16_t longueur = static_cast<uint16_t>(haut * 256);
    plat::Afficher(con::Hexa2(haut));

    const int16_t bas = source.Octet();
    somme = fdai::AjouterChecksum(somme, bas);
    if (!Donner(s, bas)) return Abandon(false, reprises);
    const uint16_t lgBloc = static_cast<uint16_t>(longueur + bas);
    plat::Afficher(" " + con::Hexa2(bas));
    plat::AfficherLigne(" => Longueur de bloc = " + plat::FormeNombre(lgBloc));

    const int16_t checkLongueur = ChecksumStocke(source, somme);
    if (!Donner(s, checkLongueur)) return Abandon(false, reprises);
    plat::AfficherLigne(con::Hexa2(checkLongueur) + "    => Checksum de la longueur de bloc");
    if (source.Coupee()) return IssueBloc::Coupe;
    VerifierChecksum(source, somme, checkLongueur, "de la longueur de bloc");

    somme = fdai::kDepartChecksum;
    uint16_t nbOctets = 0;
    // A streamed block shows its bar while it crosses the line (AttendreResultat), not while
    // the file is read and written: the OS and an adapter take the writes far ahead of the DAI.
    const bool barre = s.envoi == Envoi::SurACK || s.envoi == Envoi::Aucun;
    if (barre) BarreProgression(0, 0, lgBloc);
    for (uint32_t i = 0; i < lgBloc; ++i) {
        const int16_t octet = source.Octet();
        somme = fdai::AjouterChecksum(somme, octet);
        ++nbOctets;
        if (barre) BarreProgression(1, nbOctets, lgBloc);
        if (!Donner(s, octet)) return Abandon(barre, reprises);
    }
    QuitterBarre();
    s.charges = lgBloc;
    plat::AfficherLigne("Nb octets lus dans le bloc = " + plat::FormeNombre(nbOctets));

    const int16_t checkBloc = ChecksumStocke(source, somme);
    if (!Donner(s, checkBloc)) return Abandon(false, reprises);
    if (s.envoi == Envoi::SurACK && plat::P().horloge) NoterDureeBloc(lgBloc, plat::P().horloge->Monotone() - debut);
    plat::AfficherLigne(con::Hexa2(checkBloc) + "    => Checksum du bloc");
    if (source.Coupee()) return IssueBloc::Coupe;
    VerifierChecksum(source, somme, checkBloc, "du bloc");
    return IssueBloc::Passe;
}

// Sends `octets` back to back; false when the line was lost and taken back meanwhile.
bool Diffuser(const std::vector<uint8_t>& octets, unsigned reprises, long& envoyes) {
    Sortie ligne{Envoi::Flux, reprises};
    bool passe = true;
    for (const uint8_t o : octets) {
        if (!Donner(ligne, o)) {
            passe = false;
            break;
        }
    }
    envoyes = ligne.envoyes;
    return passe;
}

}  // namespace

IssueBloc PasserBloc(SourceBloc& source, bool envoi) {
    Sortie s{envoi ? Envoi::SurACK : Envoi::Aucun, dai::ReprisesLigne()};
    return Passer(source, s);
}

IssueBloc DiffuserBloc(SourceBloc& source, long& envoyes, long& charges) {
    Sortie s{Envoi::Flux, dai::ReprisesLigne()};
    const IssueBloc issue = Passer(source, s);
    envoyes = s.envoyes;
    charges = issue == IssueBloc::Passe ? s.charges : 0;
    return issue;
}

IssueBloc DiffuserBlocCompresse(SourceBloc& source, long& envoyes, long& decodes, long& charges) {
    Sortie s{Envoi::Tampon, dai::ReprisesLigne()};
    IssueBloc issue = IssueBloc::Passe;
    try {
        issue = Passer(source, s);
    } catch (const plat::FinProgramme&) {
        // A stored checksum that does not match stops the program: the DAI gets what it would
        // have got plain, and fails the block by its own check.
        Diffuser(s.tampon, s.reprises, envoyes);
        throw;
    }
    decodes = 0;
    charges = 0;
    std::vector<uint8_t> trame;
    // The block's length (2), its checksum, the data, the block's checksum.
    if (issue == IssueBloc::Passe && s.tampon.size() > fdai::kCadreBloc) {
        const std::span<const uint8_t> donnees(s.tampon.data() + fdai::kEnteteBloc, s.tampon.size() - fdai::kCadreBloc);
        charges = s.charges;
        trame = TrameGardee(source.Nom(), donnees, s.tampon.back());
        if (!trame.empty()) decodes = charges;
    }
    if (!Diffuser(trame.empty() ? s.tampon : trame, s.reprises, envoyes)) return Abandon(false, s.reprises);
    return issue;
}

IssueBloc RefuserBloc(bool flux, long& envoyes) {
    Sortie s{flux ? Envoi::Flux : Envoi::SurACK, dai::ReprisesLigne()};
    IssueBloc issue = IssueBloc::Passe;
    for (const int16_t octet : {int16_t{0}, int16_t{0}, int16_t{fdai::kChecksumRefus}}) {
        if (!Donner(s, octet)) {
            issue = Abandon(false, s.reprises);
            break;
        }
    }
    envoyes = s.envoyes;
    return issue;
}

}  // namespace fic
