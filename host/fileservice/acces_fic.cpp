#include "host/fileservice/acces_fic.h"

#include <algorithm>
#include <vector>

#include "base/cp437.h"
#include "catalogue/toc.h"
#include "fichierdai/blocs.h"
#include "host/fileservice/barre.h"
#include "host/fileservice/bloc.h"
#include "host/link/choix_chargeur.h"
#include "host/link/primitives_echange.h"
#include "platform/runtime.h"

namespace fic {

namespace {

EtatTransfert& Etat() {
    static EtatTransfert etat;
    return etat;
}

void Fermer() {
    EtatTransfert& t = Etat();
    plat::FermerFichier(t.fichier);
    OublierFichier();
    t.FicOuvert = 0;
    t.NumEnr = -1;
    t.PosFic = 0;
    t.blocRefuse = false;
    t.lectureCoupee.clear();
}

// A data file that opens but cannot be read (a directory of that name) cannot be served either.
int OuvrirDonnees(plat::Fichier& f, const std::string& nom) {
    if (const int err = plat::OuvrirFichier(f, nom, plat::Acces::Lecture, false)) return err;
    uint8_t octet;
    const long lu = plat::LireA(f, 0, &octet, 1);
    if (lu >= 0) return 0;
    plat::FermerFichier(f);
    return static_cast<int>(-lu);
}

// Why the block at the read position cannot go to the DAI, or "" when it can (the file format's
// rule for a block's header). The leading block never goes to the DAI: of length 0 it is an
// unnamed file's, and passes like any other.
std::string DefautBloc(bool tete) {
    EtatTransfert& t = Etat();
    const std::string& nom = t.fichier.nom;
    const int64_t taille = plat::TailleFichier(t.fichier);
    const int64_t reste = taille - (t.PosFic - 1);
    if (taille < 0) return "fichier " + nom + " illisible";
    if (reste <= 0) return "plus de bloc dans le fichier " + nom;
    uint8_t longueur[2] = {0, 0};
    if (reste < 2 || plat::LireA(t.fichier, t.PosFic - 1, longueur, 2) != 2) {
        return "fichier " + nom + " trop court pour son bloc";
    }
    const uint16_t n = fdai::LongueurBloc(longueur[0], longueur[1]);
    switch (fdai::DefautEnTeteBloc(n, reste, tete)) {
        case fdai::Defaut::Aucun: return "";
        case fdai::Defaut::LongueurNulle: return "bloc de longueur 0 dans le fichier " + nom;
        default: return "fichier " + nom + " trop court pour son bloc de " + std::to_string(n) + " octets";
    }
}

int16_t OctetSuivant() {
    EtatTransfert& t = Etat();
    uint8_t octet = 0;
    const long lu = plat::LireA(t.fichier, t.PosFic - 1, &octet, 1);
    if (lu != 1 && t.lectureCoupee.empty()) {
        t.lectureCoupee = lu < 0 ? plat::TexteErreur(static_cast<int>(-lu)) : "fin du fichier";
    }
    ++t.PosFic;
    return t.lectureCoupee.empty() ? octet : 0;
}

// The open data file as a block's source. A read is a system call (a round trip to Wine's server
// on Windows) for each byte of a dialogue that waits on every one: the length and the data come
// from one read ahead, taken for this block alone. Each checksum is read at its place: a file
// that shrank under the block gives out there, and the DAI fails the block by its own check.
struct SourceFichier : SourceBloc {
    int16_t Octet() override {
        EtatTransfert& t = Etat();
        const int64_t position = t.PosFic - 1;
        if (t.lectureCoupee.empty() && (position < debut || position >= debut + static_cast<int64_t>(avance.size()))) {
            avance.resize(kAvance);
            const long lu = plat::LireA(t.fichier, position, avance.data(), avance.size());
            avance.resize(lu > 0 ? static_cast<size_t>(lu) : 0);
            debut = position;
        }
        if (!t.lectureCoupee.empty() || position >= debut + static_cast<int64_t>(avance.size())) {
            return OctetSuivant();  // past the end or a failing read: said as a byte read alone says it
        }
        ++t.PosFic;
        return avance[static_cast<size_t>(position - debut)];
    }
    int16_t OctetDeControle() override { return OctetSuivant(); }
    bool Coupee() const override { return !Etat().lectureCoupee.empty(); }
    std::string Nom() const override { return Etat().fichier.nom; }

    static constexpr size_t kAvance = 4096;
    std::vector<uint8_t> avance;
    int64_t debut = 0;  // the file's position of avance[0]
};

// How the last block served or refused ended, for what follows it.
IssueBloc gDernierBloc = IssueBloc::Passe;

// One line for a block whose file gave out under it; the file is closed, the service goes on.
void FermerCoupe();
// The file closed after a block the DAI failed or was given up on; its EOT, if one comes, is
// answered quietly.
void FermerApresRefus();

int16_t OuvrirPourLoad(int16_t type, const std::string& nom) {
    EtatTransfert& t = Etat();
    t.apresRefus = false;
    if (t.FicOuvert == 1) {
        // The DAI has started a new load: the one before ended without EOT (a refused block, or
        // a dialogue that a line fault broke off), and the DAI is no longer in it.
        const std::string pourquoi = t.blocRefuse ? "son chargement a pris fin sur un bloc refusé"
                                                  : "LOAD alors qu'il était encore ouvert, sans EOT";
        plat::AfficherLigne(plat::Cp437("Fichier " + t.fichier.nom + " fermé : " + pourquoi));
        Fermer();
    }
    t.NumEnr = nom.empty() ? cat::RechercherSansNom(type) : cat::RechercherEnreg(type, nom);
    if (t.NumEnr == -1) return -1;
    cat::EnregTOC entree;
    if (!cat::LireEnreg(t.NumEnr, entree)) {  // the catalogue has said why
        t.NumEnr = -1;
        return -1;
    }
    const std::string nomDos = NomDOS(entree.Index);
    plat::AfficherLigne("Nom DOS : " + nomDos);
    if (const int err = OuvrirDonnees(t.fichier, nomDos)) {
        plat::AfficherLigne(plat::Cp437("Impossible d'ouvrir le fichier " + nomDos + " : " + plat::TexteErreur(err)));
        t.NumEnr = -1;
        return -1;
    }
    t.FicOuvert = 1;
    t.PosFic = 2;
    // A bad leading block leaves the file open: the DAI's EOT closes it as usual.
    if (const std::string defaut = DefautBloc(true); !defaut.empty()) {
        plat::AfficherLigne(plat::Cp437("Bloc de tête invalide : " + defaut));
        t.blocRefuse = true;
        return t.NumEnr;
    }
    SourceFichier source;
    if (PasserBloc(source, false) == IssueBloc::Coupe) {
        FermerCoupe();
        return -1;
    }
    CompterFichier(
        std::string(entree.NomFichier.data(), static_cast<size_t>(std::clamp<int>(entree.LgNom, 0, cat::kLongueurNom))),
        nomDos);
    return t.NumEnr;
}

void EnvoyerBloc() {
    const ServiceBloc s = ServirOuRefuser(false);
    // The operator gave the DAI up: the load is over, as after an EOT.
    if (s.issue == IssueBloc::Abandonne && Etat().FicOuvert == 1) Fermer();
    // The DAI's own check fails the block it got, and it ends its load without EOT.
    if (s.issue == IssueBloc::Coupe) FermerCoupe();
}

int16_t FermerPourEOT() {
    EtatTransfert& t = Etat();
    if (t.FicOuvert == 0 && t.apresRefus) {
        // The DAI's program ends the load that failed on a refused or cut-off block: nothing to stop.
        t.apresRefus = false;
        plat::AfficherLigne(plat::Cp437("EOT après un bloc refusé : aucun fichier à fermer"));
        return -1;
    }
    if (t.FicOuvert == 0) {
        // A stray or garbled EOT is a line fault: the DAI is left to give this dialogue up and
        // open its next, and the service goes on.
        dai::FinirEchangeParDAI("EOT sans fichier ouvert : " + plat::Cp437("échange abandonné"), false);
        return -1;
    }
    const int16_t numero = t.NumEnr;
    Fermer();
    return numero;
}

void FermerCoupe() {
    EtatTransfert& t = Etat();
    plat::AfficherLigne(plat::Cp437("Fichier " + t.fichier.nom + " coupé en plein bloc (" + t.lectureCoupee +
                                    ") : bloc faussé, fichier fermé"));
    FermerApresRefus();
}

void FermerApresRefus() {
    Fermer();
    Etat().apresRefus = true;
}

}  // namespace

const EtatTransfert& Transfert() { return Etat(); }

void ApresBlocRapide(IssueRapide issue) {
    if (Etat().FicOuvert != 1) return;
    if (gDernierBloc == IssueBloc::Coupe) {
        // The DAI got a checksum that cannot match and failed the block by its own check.
        FermerCoupe();
    } else if (issue != IssueRapide::Passe) {
        FermerApresRefus();
    }
}

void ApresEchangeAbandonne() {
    if (Etat().FicOuvert == 1) FermerApresRefus();
}

ServiceBloc ServirOuRefuser(bool flux) {
    EtatTransfert& t = Etat();
    ServiceBloc s;
    std::string pourquoi;
    if (t.FicOuvert == 0) {
        pourquoi = "Aucun fichier ouvert : bloc refusé au DAI";
        t.apresRefus = true;
    } else if (const std::string defaut = DefautBloc(false); !defaut.empty()) {
        pourquoi = "Bloc refusé au DAI : " + defaut;
        t.blocRefuse = true;
    }
    SourceFichier source;
    if (!pourquoi.empty()) {
        plat::AfficherLigne(plat::Cp437(pourquoi));
        s.refuse = true;
        s.issue = RefuserBloc(flux, s.envoyes);
    } else if (flux && dai::CompressionChoisie()) {
        s.issue = DiffuserBlocCompresse(source, s.envoyes, s.decodes, s.charges);
    } else if (flux) {
        s.issue = DiffuserBloc(source, s.envoyes, s.charges);
    } else {
        s.issue = PasserBloc(source, true);
    }
    gDernierBloc = s.issue;
    return s;
}

std::string NomDOS(int16_t index) { return cat::NomDonnees(index); }

int16_t AccesFic(ModeAcces mode, int16_t type, const std::string& nom) {
    switch (mode) {
        case ModeAcces::Remise:
            Fermer();
            Etat().apresRefus = false;
            gDernierBloc = IssueBloc::Passe;
            return 0;
        case ModeAcces::Ouvrir: return OuvrirPourLoad(type, nom);
        case ModeAcces::Octet: return OctetSuivant();
        case ModeAcces::Bloc: EnvoyerBloc(); return 0;
        case ModeAcces::Fermer: return FermerPourEOT();
    }
    return 0;
}

}  // namespace fic
