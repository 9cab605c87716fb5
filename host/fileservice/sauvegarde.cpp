#include "host/fileservice/sauvegarde.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "base/cp437.h"
#include "base/nombres.h"
#include "base/protocole_dai.h"
#include "fichierdai/checksum.h"
#include "fichierdai/types.h"
#include "host/fileservice/acces_fic.h"
#include "host/fileservice/dialogue.h"
#include "host/fileservice/protocole.h"
#include "host/link/primitives.h"
#include "host/link/primitives_echange.h"
#include "platform/runtime.h"
#include "store/homonymes.h"
#include "store/importer.h"

namespace fic {

namespace {

// The DAI streams a block without a pause; a longer silence means it has sent all it will (a
// length byte it garbled, a byte the line lost), and waits for the result byte.
constexpr double kSilence = 1.0;

EtatSauvegarde& Etat() {
    static EtatSauvegarde e;
    return e;
}

uint8_t Somme(const uint8_t* debut, size_t n) { return fdai::ChecksumDAI({debut, n}); }

void AjouterBloc(std::vector<uint8_t>& octets, const std::vector<uint8_t>& donnees) {
    const uint8_t longueur[2] = {static_cast<uint8_t>(donnees.size() >> 8), static_cast<uint8_t>(donnees.size())};
    octets.insert(octets.end(), longueur, longueur + 2);
    octets.push_back(Somme(longueur, 2));
    octets.insert(octets.end(), donnees.begin(), donnees.end());
    octets.push_back(Somme(donnees.data(), donnees.size()));
}

void Refuser(const std::string& pourquoi) {
    EtatSauvegarde& e = Etat();
    if (e.refuse) return;
    e.refuse = true;
    plat::AfficherLigne(plat::Cp437("SAVE de « " + e.nom + " » refusé : " + pourquoi + " ; rien n'est ajouté"));
}

// A field of the WOPEN request; kFinEchange once the exchange is over.
int16_t Champ() { return dai::RecevoirDansEchange("champ de WOPEN"); }

// The streamed block: the bytes that came until the count its length gives, or until the DAI
// fell silent. Nothing when the operator gave it up or the line went.
std::optional<std::vector<uint8_t>> RecevoirFlux() {
    plat::Horloge& h = *plat::P().horloge;
    const unsigned reprises = dai::ReprisesLigne();
    std::vector<uint8_t> r;
    size_t attendus = 3;
    double dernier = h.Monotone();
    while (r.size() < attendus) {
        plat::Servir();
        if (dai::ReprisesLigne() != reprises) {
            dai::FinirEchange(false);
            return std::nullopt;
        }
        if ((dai::Inp(dai::PortLSR) & plat::kLsrOctetRecu) != 0) {
            r.push_back(static_cast<uint8_t>(dai::Inp(dai::PortRBR)));
            dernier = h.Monotone();
            if (r.size() == 3 && Somme(r.data(), 2) == r[2]) attendus = 3 + (r[0] * 256u + r[1]) + 1;
            if (r.size() == 3 && Somme(r.data(), 2) != r[2]) attendus = SIZE_MAX;
            continue;
        }
        if (plat::LireToucheSansAttendre() == plat::kToucheEchap) {
            dai::FinirEchange(true);
            return std::nullopt;
        }
        const double t = h.Monotone();
        if (t - dernier >= kSilence) break;
        plat::Veiller(std::min(0.01, kSilence - (t - dernier)));
    }
    return r;
}

void Enregistrer() {
    EtatSauvegarde& e = Etat();
    if (e.blocs != 2) return Refuser(std::to_string(e.blocs) + " bloc(s) au lieu de 2");
    const depot::BilanImport b = depot::ImporterOctets(e.octets, {std::nullopt, std::nullopt, e.nom});
    if (b.issue != depot::Issue::Importe) return Refuser(b.raison);
    plat::AfficherLigne(plat::Cp437("SAVE de « " + e.nom + " » enregistré : entrée " + std::to_string(b.enreg) +
                                    ", fichier " + NomDOS(b.index)));
    const depot::Renommage r = depot::GarderHomonymes(b.type, b.nom, b.enreg);
    for (const std::string& n : r.noms)
        plat::AfficherLigne(plat::Cp437("Version précédente gardée sous le nom « ") + n + plat::Cp437(" »"));
    if (!r.erreur.empty())
        plat::AfficherLigne(plat::Cp437("Version précédente non renommée (" + r.erreur +
                                        ") : le LOAD de ce nom peut la servir encore"));
}

}  // namespace

const EtatSauvegarde& Sauvegarde() { return Etat(); }

uint8_t JugerBloc(const std::vector<uint8_t>& o) {
    if (o.size() < 3 || Somme(o.data(), 2) != o[2]) return plat::kResultatLongueur;
    const size_t n = o[0] * 256u + o[1];
    if (o.size() != n + 4 || Somme(o.data() + 3, n) != o[n + 3]) return plat::kResultatBlocFaux;
    return plat::kResultatPasse;
}

void ServirWopen() {
    TraceEchange(kRecu, kRequete, "WOPEN");
    const int16_t type = Champ();
    if (type == kFinEchange) return;
    TraceEchange(kRecu, kRequete, "Type (0x" + plat::Hexa2(static_cast<uint8_t>(type)) + ")");
    const int16_t longueur = Champ();
    if (longueur == kFinEchange) return;
    std::string nom;
    for (int i = 0; i < longueur; ++i) {
        const int16_t octet = Champ();
        if (octet == kFinEchange) return;
        nom.push_back(static_cast<char>(octet));
    }
    TraceEchange(kRecu, kRequete, "NomFic (" + nom + ")");
    EtatSauvegarde& e = Etat();
    if (e.ouvert && !e.refuse)
        plat::AfficherLigne(plat::Cp437("SAVE de « " + e.nom + " » abandonné par le DAI ; rien n'est ajouté"));
    e = EtatSauvegarde{};
    e.ouvert = true;
    e.nom = nom;
    e.octets.push_back(static_cast<uint8_t>(type));
    AjouterBloc(e.octets, std::vector<uint8_t>(nom.begin(), nom.end()));
    plat::AfficherLigne(plat::Cp437("SAVE du DAI : « " + nom + " », " + fdai::TexteType(static_cast<uint8_t>(type))));
    if (!fdai::TypeConnu(static_cast<uint8_t>(type))) Refuser(fdai::TexteType(static_cast<uint8_t>(type)) + " inconnu");
    FinDial();
}

void ServirWblk() {
    TraceEchange(kRecu, kRequete, "WBLK");
    dai::EnvoyerOctet(kACK);
    TraceEchange(kEnvoye, kRequete, "ACK");
    const std::optional<std::vector<uint8_t>> flux = RecevoirFlux();
    EtatSauvegarde& e = Etat();
    if (!flux) {
        if (e.ouvert) Refuser("bloc abandonné");
        return;
    }
    TraceEchange(kRecu, kRequete, "Bloc (" + std::to_string(flux->size()) + " octets)");
    uint8_t resultat = JugerBloc(*flux);
    if (!e.ouvert) {
        plat::AfficherLigne(plat::Cp437("Bloc écrit par le DAI sans WOPEN : refusé"));
        resultat = plat::kResultatRefuse;
    } else if (resultat == plat::kResultatLongueur) {
        Refuser("checksum de longueur erroné au bloc " + std::to_string(e.blocs + 1));
    } else if (resultat == plat::kResultatBlocFaux) {
        Refuser("bloc " + std::to_string(e.blocs + 1) + " faussé (checksum du bloc ou octets manquants)");
    } else if (e.refuse) {
        resultat = plat::kResultatRefuse;
    } else {
        e.octets.insert(e.octets.end(), flux->begin(), flux->end());
        ++e.blocs;
    }
    dai::EnvoyerOctet(resultat);
    TraceEchange(kEnvoye, kRequete, plat::Cp437("Résultat (") + static_cast<char>(resultat) + ")");
    FinDial();
}

void ServirWclose() {
    TraceEchange(kRecu, kRequete, "WCLOSE");
    EtatSauvegarde& e = Etat();
    if (!e.ouvert) {
        plat::AfficherLigne(plat::Cp437("WCLOSE sans fichier ouvert en écriture : rien à enregistrer"));
    } else if (!e.refuse) {
        Enregistrer();
    }
    e = EtatSauvegarde{};
    FinDial();
}

}  // namespace fic
