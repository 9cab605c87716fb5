#include "host/fileservice/sauvegarde.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "base/cp437.h"
#include "base/nombres.h"
#include "base/protocole_dai.h"
#include "catalogue/toc.h"
#include "fichierdai/blocs.h"
#include "fichierdai/checksum.h"
#include "fichierdai/types.h"
#include "host/fileservice/acces_fic.h"
#include "host/fileservice/dialogue.h"
#include "host/fileservice/protocole.h"
#include "host/link/attente.h"
#include "host/link/primitives.h"
#include "host/link/primitives_echange.h"
#include "platform/runtime.h"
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

// A line about the file being saved: the DAI's name goes on the screen as its own bytes.
void AfficherSurNom(const std::string& avant, const std::string& nom, const std::string& apres) {
    plat::AfficherLigne(plat::Cp437(avant) + nom + plat::Cp437(apres));
}

void Refuser(const std::string& pourquoi) {
    EtatSauvegarde& e = Etat();
    if (e.refuse) return;
    e.refuse = true;
    AfficherSurNom("SAVE de « ", e.nom, " » refusé : " + pourquoi + " ; rien n'est ajouté");
}

enum class Lu { Octet, Silence, Fini };
struct OctetLu {
    Lu lu;
    uint8_t octet = 0;
};

// The DAI's next byte; Silence once the line has been quiet for kSilence (the DAI has sent all it
// will and waits for the PC); Fini when the operator gave the exchange up or the line went.
OctetLu LireAvantSilence() {
    if (dai::EchangeFini()) return {Lu::Fini};
    OctetLu lu{Lu::Fini};
    dai::Attendre(
        [&lu](dai::Passe& p) {
            auto finir = [&](OctetLu l) {
                lu = l;
                p.Finir();
            };
            plat::Servir();
            if (p.Perdue()) {
                dai::FinirEchange(false);
                return finir({Lu::Fini});
            }
            if ((dai::Inp(dai::PortLSR) & plat::kLsrOctetRecu) != 0)
                return finir({Lu::Octet, static_cast<uint8_t>(dai::Inp(dai::PortRBR))});
            if (p.LireTouches(false).echap) {
                dai::FinirEchange(true);
                return finir({Lu::Fini});
            }
            if (p.Echue()) return finir({Lu::Silence});
            p.Dormir(std::min(0.01, p.Reste()));
        },
        dai::ReprisesLigne(), kSilence);
    return lu;
}

// The DAI's SI was lost on the way: it waits for an ACK the PC cannot place, and the dialogue ends.
void ArreterSansSI() {
    plat::AfficherLigne(plat::Cp437("SI du DAI non reçu : le dialogue s'arrête là"));
    dai::FinirEchange(false, true);
}

// The close of a write dialogue: the DAI's SI, answered with ACK. A line that falls quiet
// without it lost the SI: the dialogue ends there, as the DAI will not send it again.
void FermerEcriture() {
    for (;;) {
        const OctetLu o = LireAvantSilence();
        if (o.lu == Lu::Fini) return;
        if (o.lu == Lu::Octet && o.octet == kSI) return ConclureDial();
        if (o.lu == Lu::Silence) return ArreterSansSI();
    }
}

// The PC's result byte for a write dialogue, before the DAI's SI.
void Repondre(uint8_t resultat) {
    dai::EnvoyerOctet(resultat);
    TraceEchange(kEnvoye, kRequete, plat::Cp437("Résultat (") + static_cast<char>(resultat) + ")");
}

// The streamed block: the bytes that came until the count its length gives, or until the DAI
// fell silent. Nothing when the operator gave it up or the line went.
std::optional<std::vector<uint8_t>> RecevoirFlux() {
    std::vector<uint8_t> r;
    size_t attendus = 3;
    while (r.size() < attendus) {
        const OctetLu o = LireAvantSilence();
        if (o.lu == Lu::Fini) return std::nullopt;
        if (o.lu == Lu::Silence) break;
        r.push_back(o.octet);
        if (r.size() == fdai::kEnteteBloc) {
            const size_t taille = fdai::TailleBloc(r);
            attendus = taille == 0 ? SIZE_MAX : taille;
        }
    }
    return r;
}

// True when the file is in the store, which WCLOSE's answer tells the DAI.
bool Enregistrer() {
    EtatSauvegarde& e = Etat();
    if (e.blocs != 2) {
        Refuser(std::to_string(e.blocs) + " bloc(s) au lieu de 2");
        return false;
    }
    depot::OptionsImport options;
    options.nomOctets = e.nom;
    options.garderHomonymes = true;
    const depot::BilanImport b = depot::ImporterOctets(e.octets, options);
    if (b.issue != depot::Issue::Importe && !b.ecrit) {
        Refuser(b.raison);
        return false;
    }
    AfficherSurNom("SAVE de « ", e.nom,
                   " » enregistré : entrée " + std::to_string(b.enreg) + ", fichier " + NomDOS(b.index) +
                       (b.ecrit ? ", mais " + b.raison : ""));
    if (e.nom.size() > cat::kLongueurNom)
        AfficherSurNom("Nom de " + std::to_string(e.nom.size()) + " caractères : le catalogue en garde les " +
                           std::to_string(cat::kLongueurNom) + " premiers, « ",
                       e.nom.substr(0, cat::kLongueurNom), " », par lesquels le LOAD le trouve");
    for (const std::string& n : b.gardes)
        AfficherSurNom("Version précédente gardée sous le nom « ", n, " »");
    return true;
}

}  // namespace

const EtatSauvegarde& Sauvegarde() { return Etat(); }

uint8_t JugerBloc(const std::vector<uint8_t>& o) {
    switch (fdai::JugerBloc(o)) {
        case fdai::Defaut::Aucun: return plat::kResultatPasse;
        case fdai::Defaut::ChecksumLongueur: return plat::kResultatLongueur;
        default: return plat::kResultatBlocFaux;
    }
}

// WOPEN's fields come in one stream: the type byte, the name's length, the name, and their
// checksum; the PC answers with a result byte ('0' taken, kResultatRefuse refused) before the
// DAI's SI. They are read up to the count the length gives or until the DAI falls silent, so
// that a damaged length never leaves the PC waiting for bytes the DAI will not send, and a field
// changed on the way fails the checksum: nothing is stored under a wrong name or type.
void ServirWopen() {
    TraceEchange(kRecu, kRequete, "WOPEN");
    std::vector<uint8_t> champs;
    // The type and the length, then as many bytes as the length gives and the checksum.
    const auto attendus = [&champs] { return champs.size() < 2 ? size_t{2} : 3u + champs[1]; };
    while (champs.size() < attendus()) {
        const OctetLu o = LireAvantSilence();
        if (o.lu == Lu::Fini) return;
        if (o.lu == Lu::Silence) break;
        champs.push_back(o.octet);
    }
    const bool complet = champs.size() >= 2 && champs.size() == attendus();
    const uint8_t type = champs.empty() ? 0 : champs[0];
    // Without its full count, the last byte that came is taken for the checksum.
    const size_t finNom = complet ? champs.size() - 1 : std::max<size_t>(champs.size(), 3) - 1;
    const std::string nom =
        finNom > 2 ? std::string(champs.begin() + 2, champs.begin() + static_cast<long>(finNom)) : "";
    if (!champs.empty()) TraceEchange(kRecu, kRequete, "Type (0x" + plat::Hexa2(type) + ")");
    TraceEchange(kRecu, kRequete, "NomFic (" + nom + ")");
    EtatSauvegarde& e = Etat();
    if (e.ouvert && !e.refuse) AfficherSurNom("SAVE de « ", e.nom, " » abandonné par le DAI ; rien n'est ajouté");
    e = EtatSauvegarde{};
    e.ouvert = true;
    e.nom = nom;
    e.octets.push_back(type);
    fdai::AjouterBloc(e.octets, std::vector<uint8_t>(nom.begin(), nom.end()));
    AfficherSurNom("SAVE du DAI : « ", nom, " », " + fdai::TexteType(type));
    if (champs.size() < 3) {
        Refuser("WOPEN incomplet");
    } else if (!complet) {
        Refuser("longueur du nom (" + std::to_string(champs[1]) + ") autre que les " + std::to_string(nom.size()) +
                " octets reçus");
    } else if (fdai::ChecksumDAI({champs.data(), champs.size() - 1}) != champs.back()) {
        Refuser("checksum de WOPEN erroné (type, longueur ou nom changé en route)");
    } else if (!fdai::TypeConnu(type)) {
        Refuser(fdai::TexteType(type) + " inconnu");
    }
    Repondre(e.refuse ? plat::kResultatRefuse : plat::kResultatPasse);
    FermerEcriture();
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
    } else if (flux->empty()) {
        Refuser("bloc " + std::to_string(e.blocs + 1) + " non reçu");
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
    Repondre(resultat);
    FermerEcriture();
}

void ServirWclose() {
    TraceEchange(kRecu, kRequete, "WCLOSE");
    EtatSauvegarde& e = Etat();
    bool stocke = false;
    if (!e.ouvert) {
        plat::AfficherLigne(plat::Cp437("WCLOSE sans fichier ouvert en écriture : rien à enregistrer"));
    } else if (!e.refuse) {
        stocke = Enregistrer();
    }
    e = EtatSauvegarde{};
    Repondre(stocke ? plat::kResultatPasse : plat::kResultatRefuse);
    FermerEcriture();
}

}  // namespace fic
