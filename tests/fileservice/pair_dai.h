// The DAI's loader as the PC sees it from the other end of the line: it opens each dialogue,
// sends its request, fetches a block with one ACK per byte and checks it as the loader does,
// then closes. It reacts only to the bytes that the PC sends, so the same peer runs over the
// in-memory UART and over a pseudo-terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace essai {

struct Requete {
    enum Genre {
        Load,  // type, name
        Rblk,  // fetches one block; `arretApres` >= 0: stops asking after that many bytes
        // fetches one block streamed (code 5), checks it as the fast loader does and answers with
        // its result byte and SI; `arretApres` >= 0: goes silent after that many bytes;
        // `perteA` > 0: that byte of the block is lost on the way in; `sansResultat`: SI alone
        RblkRapide,
        Eot,
        Code,          // the request code `code` and nothing else
        AutreQueSO,    // after the PC's ACK, the byte `code` instead of SO
        EchapAvantSO,  // after the PC's ACK, nothing: the operator presses Escape, and the next
                       // request opens its dialogue
    };
    Genre genre = Eot;
    int type = 0;
    std::string nom;
    int code = 0;
    int arretApres = -1;
    int perteA = 0;
    bool sansResultat = false;
    int echaps = 1;                   // Escape presses when the peer stops asking
    bool perdreACK = false;           // the PC's ACK to this ENQ is lost on the way in
    int longueurDite = -1;            // LOAD: this name length is sent in place of the true one
    bool siFaux = false;              // the SI that closes it arrives garbled (inverted)
    int resultatDit = 0;              // streamed: this result byte whatever the block became
    std::vector<uint8_t> bruitAvant;  // sent before the ENQ
};

inline Requete De(Requete::Genre genre, int code = 0) {
    Requete r;
    r.genre = genre;
    r.code = code;
    return r;
}
inline Requete Load(int type, std::string nom) {
    Requete r = De(Requete::Load);
    r.type = type;
    r.nom = std::move(nom);
    return r;
}
inline Requete Rblk() { return De(Requete::Rblk); }
inline Requete RblkRapide() { return De(Requete::RblkRapide); }
// The same script with every block fetched as the fast loader does.
inline std::vector<Requete> EnFlux(std::vector<Requete> script) {
    for (Requete& r : script)
        if (r.genre == Requete::Rblk) r.genre = Requete::RblkRapide;
    return script;
}
inline Requete Eot() { return De(Requete::Eot); }

// One block as the DAI received it.
struct BlocRecu {
    std::vector<uint8_t> octets;  // every byte that answered an ACK: length, checksums, data
    bool reussi = false;          // both checksums matched (the loader's carry)
    int resultat = 0;             // streamed: the result byte sent before SI
    int paires = 0;               // ACK/byte pairs
};

inline int RotationChecksum(int somme, int octet) {
    const int x = (somme ^ octet) & 0xFF;
    return ((x << 1) | (x >> 7)) & 0xFF;
}

class PairDAI {
public:
    explicit PairDAI(std::vector<Requete> requetes) : requetes_(std::move(requetes)) {}

    // Called when the operator should press Escape (the peer has nothing more to ask, or a
    // request says so).
    std::function<void()> appuyerEchap;

    std::vector<BlocRecu> blocs;
    std::vector<uint8_t> recus;  // every byte the PC sent
    int dialoguesFermes = 0;     // ACKs to SI

    std::vector<uint8_t> Demarrer() { return Ouvrir(); }
    // The DAI's time limit: it gives the request in progress up (the load fails) and opens the
    // dialogue of the next one.
    std::vector<uint8_t> Abandonner() {
        if (etat_ == Etat::Fini) return {};
        ++abandons;
        ++suivante_;
        ackPerdu_ = false;
        return Ouvrir();
    }
    int abandons = 0;
    bool Fini() const { return etat_ == Etat::Fini; }

    std::vector<uint8_t> Recevoir(uint8_t octet) {
        recus.push_back(octet);
        switch (etat_) {
            case Etat::AckOuverture:
                if (octet == 6 && requetes_[suivante_].perdreACK && !ackPerdu_) {
                    ackPerdu_ = true;
                    return {};
                }
                return octet == 6 ? Requeter() : std::vector<uint8_t>{};
            case Etat::AckCode:
                if (octet != 6) return {};
                blocs.emplace_back();
                somme_ = 0x56;
                lus_ = 0;
                perdu_ = false;
                arrivees_ = 0;
                if (requetes_[suivante_].genre == Requete::RblkRapide) {
                    etat_ = Etat::Flux;
                    return {};
                }
                return Demander();
            case Etat::Flux: return RecevoirFlux(octet);
            case Etat::OctetBloc: return RecevoirOctetBloc(octet);
            case Etat::AckFermeture:
                if (octet != 6) return {};
                ++dialoguesFermes;
                ++suivante_;
                return Ouvrir();
            case Etat::Arrete:
            case Etat::Fini: return {};
        }
        return {};
    }

private:
    enum class Etat { AckOuverture, AckCode, OctetBloc, Flux, AckFermeture, Arrete, Fini };

    std::vector<uint8_t> Ouvrir() {
        if (suivante_ >= requetes_.size()) {
            etat_ = Etat::Fini;
            Echap();
            return {};
        }
        std::vector<uint8_t> sortie = requetes_[suivante_].bruitAvant;
        sortie.push_back(5);
        etat_ = Etat::AckOuverture;
        return sortie;
    }

    void Echap() {
        if (appuyerEchap) appuyerEchap();
    }

    std::vector<uint8_t> Requeter() {
        const Requete& r = requetes_[suivante_];
        switch (r.genre) {
            case Requete::Load: {
                const int longueur = r.longueurDite >= 0 ? r.longueurDite : static_cast<int>(r.nom.size());
                std::vector<uint8_t> s = {14, 1, static_cast<uint8_t>('0' + r.type), static_cast<uint8_t>(longueur)};
                s.insert(s.end(), r.nom.begin(), r.nom.end());
                s.push_back(Si(r));
                etat_ = Etat::AckFermeture;
                return s;
            }
            case Requete::Rblk: etat_ = Etat::AckCode; return {14, 2};
            case Requete::RblkRapide: etat_ = Etat::AckCode; return {14, 5};
            case Requete::Eot: etat_ = Etat::AckFermeture; return {14, 4, Si(r)};
            case Requete::Code: etat_ = Etat::AckFermeture; return {14, static_cast<uint8_t>(r.code), Si(r)};
            case Requete::AutreQueSO: {
                // The PC waits for a new ENQ: the next request follows at once.
                ++suivante_;
                std::vector<uint8_t> s = {static_cast<uint8_t>(r.code)};
                const std::vector<uint8_t> suite = Ouvrir();
                s.insert(s.end(), suite.begin(), suite.end());
                return s;
            }
            case Requete::EchapAvantSO:
                // The PC gives the exchange up and waits for a new ENQ: the next request follows.
                ++suivante_;
                Echap();
                return Ouvrir();
        }
        return {};
    }

    std::vector<uint8_t> Demander() {
        const Requete& r = requetes_[suivante_];
        if (r.arretApres >= 0 && blocs.back().paires >= r.arretApres) {
            etat_ = Etat::Arrete;
            for (int i = 0; i < r.echaps; ++i)
                Echap();
            return {};
        }
        etat_ = Etat::OctetBloc;
        return {6};
    }

    static uint8_t Si(const Requete& r) { return r.siFaux ? 0xF0 : 15; }

    std::vector<uint8_t> Fermer(bool reussi) {
        blocs.back().reussi = reussi;
        etat_ = Etat::AckFermeture;
        return {Si(requetes_[suivante_])};
    }

    // The loader's steps: two length bytes, the length checksum, the data (a length of 0 counts
    // as 65536, since the count is tested after each byte), the block checksum.
    std::vector<uint8_t> RecevoirOctetBloc(uint8_t octet) {
        BlocRecu& b = blocs.back();
        b.octets.push_back(octet);
        ++b.paires;
        ++lus_;
        if (lus_ <= 2) {
            somme_ = RotationChecksum(somme_, octet);
            longueur_ = lus_ == 1 ? octet : longueur_ * 256 + octet;
        } else if (lus_ == 3) {
            if (octet != somme_) return Fermer(false);
            somme_ = 0x56;
            if (longueur_ == 0) longueur_ = 65536;
        } else if (lus_ <= 3 + longueur_) {
            somme_ = RotationChecksum(somme_, octet);
        } else {
            return Fermer(octet == somme_);
        }
        return Demander();
    }

    // The fast loader: the same steps without an ACK before each byte; a lost byte marks the
    // block, which the PC's filler then completes.
    std::vector<uint8_t> RecevoirFlux(uint8_t octet) {
        const Requete& r = requetes_[suivante_];
        BlocRecu& b = blocs.back();
        if (++arrivees_ == r.perteA) {
            perdu_ = true;
            return {};
        }
        RecevoirOctetBloc(octet);
        if (etat_ == Etat::Arrete) return {};
        if (etat_ != Etat::AckFermeture) {
            etat_ = Etat::Flux;
            return {};
        }
        // RecevoirOctetBloc closed the block with SI: the result byte goes before it.
        const bool longueur = lus_ == 3;
        b.resultat = perdu_ ? '3' : longueur ? '1' : b.reussi ? '0' : '2';
        if (perdu_) b.reussi = false;
        if (r.resultatDit) b.resultat = r.resultatDit;
        if (r.sansResultat) return {Si(r)};
        return {static_cast<uint8_t>(b.resultat), Si(r)};
    }

    std::vector<Requete> requetes_;
    size_t suivante_ = 0;
    bool perdu_ = false;
    bool ackPerdu_ = false;
    int arrivees_ = 0;
    Etat etat_ = Etat::AckOuverture;
    int somme_ = 0x56;
    long longueur_ = 0;
    long lus_ = 0;
};

}  // namespace essai
