#include "host/fileservice/bloc_rapide.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/bloc_compresse.h"
#include "base/cp437.h"
#include "host/fileservice/acces_fic.h"
#include "host/fileservice/barre.h"
#include "host/fileservice/bloc.h"
#include "host/fileservice/dialogue.h"
#include "host/fileservice/protocole.h"
#include "host/link/attente.h"
#include "host/link/primitives.h"
#include "host/link/primitives_echange.h"
#include "platform/runtime.h"

namespace fic {

namespace {

constexpr int kBitOctetRecu = plat::kLsrOctetRecu;
// A character on the line at 9600 baud (start bit, 8 data bits, stop bit), with 5 % for an
// adapter whose clock runs slow: filler that left before the block's own last byte would be
// taken by a DAI that lost nothing for a lost byte.
constexpr double kDureeCaractere = 1.05 * 10.0 / 9600.0;
// A DAI that has all its bytes answers at once; past this it is still counting, for a lost byte.
constexpr double kAttenteResultat = 0.100;
// A compressed block is decoded once it is in: about 100 cycles of the DAI's 2 MHz per byte,
// allowed twice over before the DAI is taken to be still counting.
constexpr double kDecodageParOctet = 2 * 100 / 2.0e6;
constexpr double kPasRemplissage = 0.020;
// The DAI's decoder and its checks as daisim counts them, from the stream's last byte to the
// result: about 115 cycles of its 2 MHz per byte of the block (0.95 s for 16 KB).
constexpr double kDecodageMesure = 115 / 2.0e6;
// How often the bar of a block crossing the line is brought up to date.
constexpr double kPasBarre = 0.1;
constexpr int16_t kRemplissage = 0x00;  // neither ACK nor SI, whatever the DAI is waiting for

// What the DAI's result byte says, on the work page; "" for the block that passed.
std::string Echec(int16_t resultat) {
    switch (resultat) {
        case kResultatLongueur: return "bloc rapide refusé par le DAI avant sa fin";
        case kResultatBlocFaux: return "bloc rapide faussé : checksum du bloc erroné côté DAI";
        case kResultatDebordement: return "bloc rapide incomplet côté DAI : octet perdu";
        default: return "";
    }
}

IssueRapide Abandon(const std::string& ligne) {
    QuitterBarre();
    dai::ViderSortie();
    plat::AfficherLigne(ligne);
    return IssueRapide::Abandonne;
}

// The bar of a block sent whole, drawn once the frame has gone to the line.
struct SuiviBarre {
    const FluxBloc& f;
    // Counted from the block's start: kestran's writes wait once the OS's buffer is full, so
    // the first bytes went out then, whenever the last write returned.
    explicit SuiviBarre(const FluxBloc& flux) : f(flux) {
        if (f.charges > 0) BarreProgression(0, 0, Total());
    }
    uint16_t Total() const { return static_cast<uint16_t>(f.charges); }
    void Avancer(double maintenant) const {
        if (f.charges > 0 && BarreOuverte())
            BarreProgression(1, static_cast<uint16_t>(ChargesEstimes(f, maintenant - f.debut)), Total());
    }
    // The DAI's result came: the bar full when the block passed, then left.
    void Fermer(bool passe) const {
        if (passe && f.charges > 0 && BarreOuverte()) BarreProgression(1, Total(), Total());
        QuitterBarre();
    }
    // A compressed block that passed: its line.
    void Conclure(double maintenant) const {
        if (f.decodes > 0)
            plat::AfficherLigne(plat::Cp437(plat::TexteBlocCompresse(f.octets, f.charges, maintenant - f.debut)));
    }
};

}  // namespace

long ChargesEstimes(const FluxBloc& f, double ecoule) {
    const double duree = f.octets * kDureeCaractere / 1.05 + f.decodes * kDecodageMesure;
    if (f.charges <= 0 || ecoule <= 0 || duree <= 0) return 0;
    const auto charges = static_cast<long>(static_cast<double>(f.charges) * ecoule / duree);
    return std::min(charges, f.charges - 1);
}

IssueRapide AttendreResultat(const FluxBloc& f, unsigned reprises) {
    bool rempli = false;
    IssueRapide issue = IssueRapide::Abandonne;
    bool lance = false;
    const SuiviBarre barre(f);
    dai::Attendre(
        [&](dai::Passe& p) {
            auto finir = [&](IssueRapide i) {
                issue = i;
                p.Finir();
            };
            if (!lance)
                p.EcheanceA(f.debut + f.octets * kDureeCaractere + f.decodes * kDecodageParOctet + kAttenteResultat);
            lance = true;
            plat::Servir();
            barre.Avancer(p.Maintenant());
            // The DAI behind a line that came back is not in this block: nothing more goes to it.
            if (p.Perdue()) return finir(Abandon(plat::Cp437("Liaison perdue : bloc abandonné")));
            if ((dai::Inp(dai::PortLSR) & kBitOctetRecu) != 0) {
                const int16_t octet = dai::Inp(dai::PortRBR);
                if (octet == kSI) {
                    // A loader that sends no result: its block cannot be judged; the dialogue ends here.
                    // The DAI reads no more of the block, and what is left of it must not become the
                    // start of its next dialogue.
                    QuitterBarre();
                    dai::ViderSortie();
                    plat::AfficherLigne(plat::Cp437("bloc rapide sans résultat du DAI"));
                    ConclureDial();
                    return finir(IssueRapide::Abandonne);
                }
                // A DAI that gave the block up opens its next dialogue: no result will come.
                if (octet == kENQ) {
                    dai::NoterENQ();
                    return finir(Abandon(plat::Cp437("ENQ du DAI au lieu du résultat : bloc abandonné")));
                }
                if (octet < kResultatPasse || octet > kResultatDebordement) return p.Repasser();  // noise
                barre.Fermer(octet == kResultatPasse && !rempli);
                TraceEchange(kRecu, kRequete, plat::Cp437("Résultat (") + static_cast<char>(octet) + ")");
                if (octet == kResultatPasse && !rempli) {
                    barre.Conclure(p.Maintenant());
                    return finir(IssueRapide::Passe);
                }
                // What kestran wrote and the line has not yet carried would reach the DAI's next
                // dialogue, or its BASIC after a reset.
                dai::ViderSortie();
                if (!f.refus) plat::AfficherLigne(plat::Cp437(Echec(octet)));
                return finir(IssueRapide::Incomplet);
            }
            if (p.LireTouches(false).echap) return finir(Abandon("Touche ESCAPE !"));
            if (p.Echue()) {
                const double t = p.Maintenant();
                QuitterBarre();
                if (!rempli) plat::AfficherLigne(plat::Cp437("bloc rapide incomplet côté DAI"));
                rempli = true;
                dai::EnvoyerOctet(kRemplissage);
                p.EcheanceA(t + kPasRemplissage);
                return p.Repasser();
            }
            p.Dormir(BarreOuverte() ? std::min(p.Reste(), kPasBarre) : p.Reste());
        },
        reprises);
    return issue;
}

IssueRapide EnvoyerBlocRapide() {
    const unsigned reprises = dai::ReprisesLigne();
    FluxBloc f;
    f.debut = plat::P().horloge->Monotone();
    const ServiceBloc s = ServirOuRefuser(true);
    f.octets = s.envoyes;
    f.refus = s.refuse;
    f.decodes = s.decodes;
    f.charges = s.charges;
    if (s.issue == IssueBloc::Abandonne) {
        dai::ViderSortie();
        return IssueRapide::Abandonne;
    }
    const IssueRapide issue = AttendreResultat(f, reprises);
    if (s.issue != IssueBloc::Coupe) return issue;
    // The DAI got a checksum that cannot match and failed the block by its own check.
    return issue == IssueRapide::Passe ? IssueRapide::Incomplet : issue;
}

}  // namespace fic
