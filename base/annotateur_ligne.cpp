#include "base/annotateur_ligne.h"

#include "base/protocole_dai.h"

namespace plat {

namespace {

using E = EtapeDialogue;

std::string_view Requete(AnnotateurLigne& a, uint8_t code) {
    a.flux = code == kRBLKRapide;
    a.ecriture = code == kWBLK;
    a.wopen = code == kWOPEN;
    switch (code) {
        case kLOAD: a.etape = E::LoadType; return "LOAD";
        case kRBLK: a.etape = E::RblkACK; return "RBLK";
        case kRBLKRapide: a.etape = E::RblkACK; return "RBLK rapide";
        case kEOT: a.etape = E::AttenteSI; return "EOT";
        case kWOPEN: a.etape = E::LoadType; return "WOPEN";
        case kWBLK: a.etape = E::RblkACK; return "WBLK";
        case kWCLOSE: a.etape = E::ResultatEcriture; return "WCLOSE";
        default: a.etape = E::AttenteSI; return "code inconnu";
    }
}

// Per field: the name in a block fetched byte by byte, and in a streamed one. After a streamed
// block, the PC's bytes until SI make up what a DAI that lost bytes still waits for.
std::string_view NomChamp(const AnnotateurLigne& a, fdai::ChampBloc champ) {
    static constexpr std::string_view kNoms[][3] = {
        {"longueur (octet fort)", "flux : longueur (octet fort)", "écriture : longueur (octet fort)"},
        {"longueur (octet faible)", "flux : longueur (octet faible)", "écriture : longueur (octet faible)"},
        {"somme de la longueur", "flux : somme de la longueur", "écriture : somme de la longueur"},
        {"donnée", "flux : donnée", "écriture : donnée"},
        {"somme du bloc", "flux : somme du bloc", "écriture : somme du bloc"},
        {"", "remplissage", "écriture : octet en trop"},
    };
    return kNoms[static_cast<int>(champ)][a.ecriture ? 2 : a.flux ? 1 : 0];
}

// The fast loader's result byte before SI, or "" for a byte that is none.
std::string_view Resultat(uint8_t octet) {
    switch (octet) {
        case kResultatPasse: return "résultat : bloc reçu";
        case kResultatLongueur: return "résultat : somme de la longueur fausse";
        case kResultatBlocFaux: return "résultat : somme du bloc fausse";
        case kResultatDebordement: return "résultat : octet perdu";
        case kResultatRefuse: return "résultat : fichier refusé par le PC";
        default: return {};
    }
}

// The byte as the step expects it; `attendu` false when the step has no place for it.
struct Lecture {
    std::string_view texte;
    bool attendu = true;
    bool finDialogue = false;
    bool debutBloc = false;
    std::optional<fdai::ChampBloc> champ = std::nullopt;
    bool resultatBloc = false;
};

Lecture Lire(AnnotateurLigne& a, bool recu, uint8_t octet) {
    switch (a.etape) {
        case E::AttenteENQ:
            if (recu && octet == kENQ) {
                a.etape = E::ENQRecu;
                return {"ENQ"};
            }
            return {};  // noise between dialogues, or the boot's traffic
        case E::ENQRecu:
            if (recu || octet != kACK) break;
            a.etape = E::ACKEnvoye;
            return {"ACK"};
        case E::ACKEnvoye:
            if (!recu) break;
            if (octet == kSO) {
                a.etape = E::AttenteCode;
                return {"SO"};
            }
            a.etape = E::AttenteENQ;
            return {"inattendu (SO attendu)"};
        case E::AttenteCode:
            if (!recu) break;
            return {Requete(a, octet)};
        case E::LoadType:
            if (!recu) break;
            a.etape = E::LoadLongueur;
            return {"type"};
        case E::LoadLongueur:
            if (!recu) break;
            a.resteNom = octet;
            a.etape = octet > 0 ? E::LoadNom : a.wopen ? E::SommeWopen : E::AttenteSI;
            return {"longueur du nom"};
        case E::LoadNom:
            if (!recu) break;
            if (--a.resteNom == 0) a.etape = a.wopen ? E::SommeWopen : E::AttenteSI;
            return {"nom"};
        case E::SommeWopen:
            if (!recu) break;
            a.etape = E::ResultatEcriture;
            return {"somme des champs"};
        case E::ResultatEcriture:
            if (recu) break;
            a.etape = E::AttenteSI;
            if (octet == kResultatPasse) return {"résultat : accepté"};
            if (octet == kResultatRefuse) return {"résultat : refusé"};
            break;
        case E::RblkACK:
            if (recu || octet != kACK) break;
            a.etape = E::RblkBloc;
            a.bloc = {};
            return {"ACK", true, false, !a.ecriture};
        case E::RblkBloc:
            // The DAI's own block: its bytes come in, the PC's result byte goes out.
            if (a.ecriture && recu) return {NomChamp(a, fdai::LireChamp(a.bloc, octet))};
            if (a.ecriture) {
                a.etape = E::AttenteSI;
                return {Resultat(octet), !Resultat(octet).empty()};
            }
            if (!recu) {
                const fdai::ChampBloc champ = fdai::LireChamp(a.bloc, octet);
                return {NomChamp(a, champ), true, false, false, champ};
            }
            if (octet == kACK) return {"ACK"};
            if (a.flux && !Resultat(octet).empty()) {
                a.etape = E::AttenteSI;
                return {Resultat(octet), true, false, false, std::nullopt, true};
            }
            [[fallthrough]];
        case E::AttenteSI:
            if (!recu) break;
            if (octet == kSI) {
                a.etape = E::SIRecu;
                return {"SI"};
            }
            return {};  // dropped by the PC while it waits for SI
        case E::SIRecu:
            if (recu || octet != kACK) break;
            a.etape = E::AttenteENQ;
            return {"ACK", true, true};
    }
    return {{}, false};
}

}  // namespace

Annotation Annoter(AnnotateurLigne& a, Sens sens, uint8_t octet) {
    const bool recu = sens == Sens::Recu;
    Lecture l = Lire(a, recu, octet);
    if (!l.attendu) {
        // The dialogue broke off (Escape, a lost byte): read the byte afresh, as the start of
        // whatever comes next.
        a.etape = E::AttenteENQ;
        l = Lire(a, recu, octet);
    }
    return {
        recu ? "DAI->PC" : "PC->DAI", l.texte, l.finDialogue, l.debutBloc, l.champ, l.champ && a.flux, l.resultatBloc};
}

}  // namespace plat
