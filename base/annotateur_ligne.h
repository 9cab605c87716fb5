// Reads the bytes of the link as the DAI's loader dialogues frame them and says what each one
// means, so that a byte trace can be read without the protocol at hand. Pure: bytes in, names
// out. It follows the framing loosely: a byte it does not expect puts it back to waiting for ENQ,
// as the file service itself does, and such a byte simply gets no name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "fichierdai/blocs.h"

namespace plat {

enum class Sens { Recu, Envoye };  // received from the DAI, sent to the DAI

struct Annotation {
    std::string_view sens;     // "DAI->PC" or "PC->DAI"
    std::string_view texte;    // the byte's meaning, empty where the protocol gives none
    bool finDialogue = false;  // the PC's ACK after the DAI's SI: one dialogue is complete
    bool debutBloc = false;    // the PC's ACK that answers RBLK: the block's bytes follow
    // For the PC's bytes of a block: the field the byte is, and whether the block is streamed.
    std::optional<fdai::ChampBloc> champ = std::nullopt;
    bool flux = false;
    bool resultatBloc = false;  // the fast loader's result byte: the streamed block is over
};

enum class EtapeDialogue {
    AttenteENQ,
    ENQRecu,
    ACKEnvoye,
    AttenteCode,
    LoadType,
    LoadLongueur,
    LoadNom,
    RblkACK,
    RblkBloc,
    SommeWopen,        // the checksum of WOPEN's fields
    ResultatEcriture,  // the PC's answer to WOPEN or WCLOSE
    AttenteSI,
    SIRecu,
};

struct AnnotateurLigne {
    EtapeDialogue etape = EtapeDialogue::AttenteENQ;
    int resteNom = 0;
    fdai::LecteurBloc bloc;
    bool flux = false;      // the block is streamed (request code 5): its bytes are marked so
    bool ecriture = false;  // the block is the DAI's (request code 7), the PC answers its result
    bool wopen = false;     // WOPEN's fields, followed by their checksum and the PC's answer
};

Annotation Annoter(AnnotateurLigne& a, Sens sens, uint8_t octet);

}  // namespace plat
