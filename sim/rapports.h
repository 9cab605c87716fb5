// What the simulated DAI reports: plain data, rendered as JSON lines for programs and as French
// sentences for people (json.h, resume.h).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace daisim {

// One value the DAI expected to find after a call, and what it found.
struct Controle {
    std::string nom;
    uint32_t attendu = 0;
    uint32_t obtenu = 0;
    bool Ok() const { return attendu == obtenu; }
};

// A line typed into BASIC, once it has run (or could not run).
struct RapportLigne {
    std::string texte;
    bool ok = true;
    std::string erreur;
};

// A line that called machine code: the boot.
struct RapportBoot {
    bool verifie = false;
    std::string raison;
    uint16_t origine = 0;
    uint16_t entree = 0;
    std::vector<Controle> controles;
    double ecartMinFrappeMs = -1;        // between typed characters of the line; -1 when fewer than 2
    double ecartMinPremierEtageMs = -1;  // between bytes that the line's PEEK(#FF00) read
    int caracteresTapes = 0;
    int octetsPremierEtage = 0;
    long debordements = 0;       // from the first typed character to the end of the line
    bool controleRendu = false;  // the line gave the keyboard back (POKE #296,0)
    std::vector<uint8_t> emis;   // what the DAI sent while the line ran
};

struct RapportBloc {
    int numero = 0;
    bool reussi = false;  // carry set on return
    uint8_t a = 0;
    std::vector<uint8_t> octets;      // stored by the loader, from the buffer to HL on return
    std::vector<uint8_t> recus;       // every byte that the loader read from the line in the call
    std::vector<Controle> controles;  // BC and DE given back
    // The same checks redone on `recus` by daisim, so that a block whose dialogue never closed
    // (the PC stopped before its last ACK) still shows what the DAI received: 1 matched,
    // 0 did not, -1 not received.
    long longueurAnnoncee = -1;
    int checksumLongueur = -1;
    int checksumBloc = -1;
    bool rapide = false;  // fetched with request code 5, streamed
    int resultat = -1;    // streamed: the result byte the loader sent before SI; -1 for none
    // What the block cost the DAI: bytes read from the line in the call (the PC's ACKs to ENQ, to
    // the code and to SI, the block or its compressed frame, filler); RAM bytes written (the
    // firmware's stack left out); streamed, the cycles from the block's last byte to the result
    // byte (a compressed block's decoding, with the checks), -1 without a result; and the longest
    // gap between two polls of the serial status until that last byte, in cycles (one character
    // is 2083 at 9600 baud).
    long octetsLigne = 0;
    long octetsEcrits = 0;
    long cyclesDecodage = -1;
    long ecartSondageMax = 0;
};

struct RapportChargement {
    std::string type;  // the type digit as typed
    std::string nom;
    bool reussi = false;
    std::string erreur;
    std::vector<uint8_t> requete;     // what the DAI sent in its LOAD dialogue
    std::vector<Controle> controles;  // what the LOAD routine returned
    std::vector<RapportBloc> blocs;
    bool eot = false;
    long debordements = 0;
    double dureeMs = 0;
};

// A SAVE of the DAI through the write vectors: what the firmware's caller wrote, block by block,
// the PC's result byte for each, and the registers the write routines gave back.
struct RapportSauvegarde {
    std::string commande;  // save, savea, w
    std::string nom;
    bool reussi = false;  // every block answered '0', every register as the firmware expects
    std::string erreur;
    std::vector<std::vector<uint8_t>> blocs;  // the data handed to WBLK, name block first
    std::string resultats;                    // the PC's result byte for each block
    std::string ecran;                        // what WCLOSE showed on the DAI's screen
    std::vector<Controle> controles;
    double dureeMs = 0;
};

// Everything else: reset, raw sends, unplugging, refused commands.
struct RapportCommande {
    std::string commande;
    bool ok = true;
    std::string message;
};

using Evenement = std::variant<RapportLigne, RapportBoot, RapportChargement, RapportSauvegarde, RapportCommande>;

}  // namespace daisim
