/*
 * Names each byte seen on the line by following the dialogue between DAI and PC. Annoter is to be
 * called for every byte in the order it passed, with the same AnnotateurLigne, which holds the
 * current step and the counts of bytes still due. Lire moves from step to step, using Requete for
 * the request code and ChampSuivant for the PC's side of a block. A byte that does not fit
 * restarts the reading at the wait for ENQ.
 */
#include "platform/annotateur_ligne.h"

#include "platform/protocole_dai.h"

namespace plat {

namespace {


using E = EtapeDialogue;

std::string_view Requete(AnnotateurLigne& a, uint8_t code) {
    switch (code) {
        case kLOAD: a.etape = E::LoadType; return "LOAD";
        case kRBLK: a.etape = E::RblkACK; return "RBLK";
        case kEOT: a.etape = E::AttenteSI; return "EOT";
        // An unknown code has no known parameters, so what follows is skipped until SI.
        default: a.etape = E::AttenteSI; return "code inconnu";
    }
}

// The PC's bytes of one block, in the order the file holds them (length high byte first).
std::string_view ChampSuivant(AnnotateurLigne& a, uint8_t octet) {
    switch (a.champ) {
        case ChampBloc::LongueurFort:
            // The high byte sets the whole count and the low byte is then merged in: 0x01 and 0x2C
            // give 256 + 44 = 300 data bytes.
            a.resteDonnees = long{octet} << 8;
            a.champ = ChampBloc::LongueurFaible;
            return "longueur (octet fort)";
        case ChampBloc::LongueurFaible:
            a.resteDonnees |= octet;
            a.champ = ChampBloc::SommeLongueur;
            return "longueur (octet faible)";
        case ChampBloc::SommeLongueur:
            // An empty block goes straight to its checksum; in the data step, the countdown from 0
            // would go negative and miss its end.
            a.champ = a.resteDonnees > 0 ? ChampBloc::Donnees : ChampBloc::SommeBloc;
            return "somme de la longueur";
        case ChampBloc::Donnees:
            if (--a.resteDonnees == 0) a.champ = ChampBloc::SommeBloc;
            return "donnée";
        case ChampBloc::SommeBloc:
            a.champ = ChampBloc::Fini;
            return "somme du bloc";
        case ChampBloc::Fini: break;
    }
    return {};
}

// The byte as the step expects it; `attendu` false when the step has no place for it.
struct Lecture {
    // An empty `texte` with `attendu` true is a byte that is passed over without breaking the
    // dialogue.
    std::string_view texte;
    bool attendu = true;
    bool finDialogue = false;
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
            // Handled here rather than as a break, so this byte is labelled and not read again as
            // a possible ENQ.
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
            // A name of length 0 has no bytes to count down, so the closing SI is awaited at once.
            a.etape = octet > 0 ? E::LoadNom : E::AttenteSI;
            return {"longueur du nom"};
        case E::LoadNom:
            if (!recu) break;
            // With a length of 3, the third byte brings the count to 0 and is still labelled as
            // part of the name.
            if (--a.resteNom == 0) a.etape = E::AttenteSI;
            return {"nom"};
        case E::RblkACK:
            if (recu || octet != kACK) break;
            a.etape = E::RblkBloc;
            a.champ = ChampBloc::LongueurFort;
            return {"ACK"};
        case E::RblkBloc:
            // The two directions interleave here: the PC's bytes advance the block's fields, while
            // an ACK from the DAI leaves them where they are. Any other DAI byte is treated as in
            // the wait for SI, which lets the dialogue close even if the block was cut short.
            if (!recu) return {ChampSuivant(a, octet)};
            if (octet == kACK) return {"ACK"};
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
            // The PC's ACK to SI is the only byte that reports the end of a dialogue.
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
        // The second reading cannot fail, as the wait for ENQ accepts any byte. If the DAI repeats
        // ENQ where the PC's ACK was due, that ENQ opens a new dialogue instead of being lost.
        l = Lire(a, recu, octet);
    }
    return {recu ? "DAI->PC" : "PC->DAI", l.texte, l.finDialogue};
}

}  // namespace plat
