/*
 * Stands between the caller and the real serial line: calls are forwarded, and bytes that pass
 * through the data register are also written to a journal with a time and a meaning. Lire and
 * Ecrire hand those bytes to Noter, which runs the annotator, adds a text line to the journal's
 * buffer and lets SuivreBloc time the block being crossed. premierEnTampon ties Noter to
 * Entretenir: it dates the oldest waiting line, so the servicing pass knows when to write the
 * buffer out. OuvrirTrace has to succeed before registers are used, since Lire and Ecrire follow
 * the ligne pointer unchecked.
 */
#include "platform/trace_ligne.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/bloc_compresse.h"
#include "base/cp437.h"
#include "base/nombres.h"
#include "base/protocole_dai.h"
#include "fichierdai/checksum.h"
#include "platform/fichier.h"

namespace plat {

namespace {

constexpr std::string_view kEntete =
    "# kestran : trace de la ligne série (ms depuis le début, sens, octet en hexadécimal, signification)\n";

void EcrireTampon(TraceLigne& t) {
    ViderJournal(t.journal);
    t.premierEnTampon = -1.0;
}

// A character at 9600 baud: start bit, 8 data bits, stop bit.
constexpr double kDureeCaractere = 10.0 / 9600.0;

// The block's time per byte, from the PC's ACK that answers RBLK to the block checksum; for a
// streamed block, to the DAI's result byte.
void SuivreBloc(TraceLigne& t, const Annotation& a, Sens sens, uint8_t octet, double maintenant) {
    // A plain block ends at its checksum; a streamed one goes on until the result byte, because
    // its bytes were queued ahead and the checksum alone does not show that the DAI got them.
    const bool fin = a.resultatBloc || (a.champ == fdai::ChampBloc::SommeBloc && !a.flux);
    if (a.debutBloc) {
        t.debutBloc = maintenant;
        t.envoyesBloc = 0;
        return;
    }
    if (t.debutBloc >= 0 && sens == Sens::Envoye) {
        if (t.envoyesBloc < 3) t.enTeteBloc[t.envoyesBloc] = octet;
        ++t.envoyesBloc;
    }
    if (a.champ == fdai::ChampBloc::LongueurFaible) {
        // Noter calls Annoter first, so with the low length byte just taken in, resteDonnees still
        // holds the full data length.
        t.longueurBloc = t.annotateur.bloc.resteDonnees;
    } else if (fin && t.debutBloc >= 0) {
        uint8_t somme = fdai::kDepartChecksum;
        for (const uint8_t o : t.enTeteBloc)
            somme = fdai::AjouterChecksum(somme, o);
        // enTeteBloc is not cleared between blocks, so the count of three guards against judging
        // this block by bytes left from an earlier one. The length is high byte first: 0x01 then
        // 0x2C gives 300.
        if (a.resultatBloc && t.envoyesBloc >= 3 && somme == kSommeBlocCompresse) {
            const long longueur = (t.enTeteBloc[0] << 8) | t.enTeteBloc[1];
            t.journal.tampon += "# " + TexteBlocCompresse(t.envoyesBloc, longueur, maintenant - t.debutBloc) + "\n";
        } else {
            AjouterLigneBloc(t.journal.tampon, t.longueurBloc, (maintenant - t.debutBloc) * 1000.0);
        }
        t.debutBloc = -1.0;
    }
}

void Noter(TraceLigne& t, Sens sens, uint8_t octet) {
    // Read before Annoter, which may move the annotator on to another step with this very byte.
    const bool dansFlux = sens == Sens::Envoye && t.annotateur.flux && t.annotateur.etape == EtapeDialogue::RblkBloc;
    // Runs even when the journal is closed, so the annotator keeps its place in the dialogue.
    const Annotation a = Annoter(t.annotateur, sens, octet);
    if (t.journal.fd < 0) return;
    double maintenant = t.horloge->Monotone();
    if (dansFlux) {
        // Streamed bytes are written in a burst, so the clock would give them nearly one time.
        // Each is placed one character after the later of now and the previous departure: three
        // bytes written at 0 get about 1.04, 2.08 and 3.13 ms.
        maintenant = std::max(maintenant, t.dernierDepart) + kDureeCaractere;
        t.dernierDepart = maintenant;
    } else if (sens == Sens::Envoye) {
        t.dernierDepart = -1.0;
    }
    if (t.premierEnTampon < 0) t.premierEnTampon = maintenant;
    AjouterLigneTrace(t.journal.tampon, (maintenant - t.debut) * 1000.0, a, octet);
    SuivreBloc(t, a, sens, octet, maintenant);
    if (a.finDialogue || t.journal.tampon.size() >= kTailleTamponJournal) EcrireTampon(t);
}

}  // namespace

void AjouterLigneTrace(std::string& sortie, double millisecondes, const Annotation& a, uint8_t octet) {
    // Formed in place and appended once: this runs for every byte of the service.
    char ligne[96];
    char ms[24];
    const size_t chiffres =
        static_cast<size_t>(std::to_chars(ms, ms + sizeof ms, std::llround(millisecondes)).ptr - ms);
    // Right-aligned on 8 columns: 1235 gets four blanks. A longer number gets none and pushes the
    // rest of the line to the right.
    size_t n = chiffres < 8 ? 8 - chiffres : 0;
    std::memset(ligne, ' ', n);
    std::memcpy(ligne + n, ms, chiffres);
    n += chiffres;
    ligne[n++] = ' ';
    std::memcpy(ligne + n, a.sens.data(), a.sens.size());
    n += a.sens.size();
    ligne[n++] = ' ';
    ligne[n++] = kChiffresHexa[octet >> 4];
    ligne[n++] = kChiffresHexa[octet & 0x0F];
    // The 2 keeps room for the blank before the text and the line end after it; a longer text is
    // cut rather than overrunning the buffer.
    const size_t texte = std::min(a.texte.size(), sizeof ligne - n - 2);
    if (texte > 0) {
        ligne[n++] = ' ';
        std::memcpy(ligne + n, a.texte.data(), texte);
        n += texte;
    } else if (octet >= 0x20 && octet < 0x7F) {
        ligne[n++] = ' ';
        ligne[n++] = '\'';
        ligne[n++] = static_cast<char>(octet);
        ligne[n++] = '\'';
    }
    ligne[n++] = '\n';
    sortie.append(ligne, n);
}

void AjouterLigneBloc(std::string& sortie, long longueur, double millisecondes) {
    // The 4 are two length bytes, the length checksum and the block checksum: 256 data bytes in
    // 520 ms make 260 exchanges, 2 ms each.
    const long echanges = longueur + 4;
    sortie += "# bloc de " + std::to_string(longueur) + " octets : " + std::to_string(echanges) + " octets en " +
              Decimal(millisecondes, 0) + " ms, " + Decimal(millisecondes / static_cast<double>(echanges), 2) +
              " ms par octet\n";
}

TraceLigne::~TraceLigne() { FermerTrace(*this); }

double TraceLigne::Entretenir(double maintenant) {
    double dans = ligne ? ligne->Entretenir(maintenant) : -1.0;
    if (premierEnTampon < 0) return dans;
    const double age = maintenant - premierEnTampon;
    // The tolerance absorbs rounding: a caller that slept exactly the delay returned below could
    // otherwise find the age a hair short and be sent back for a tiny wait.
    if (age >= kDelaiTrace - 1e-9) {
        EcrireTampon(*this);
        return dans;
    }
    const double reste = kDelaiTrace - age;
    // A negative delay means the line has nothing planned, so it must not win the minimum.
    return dans < 0 ? reste : std::min(dans, reste);
}

void TraceLigne::ViderSortie() {
    ligne->ViderSortie();
    // The bytes above that had not left yet never reached the DAI.
    if (journal.fd >= 0) Ajouter(journal, "# sortie vidée : les octets qui n'étaient pas encore partis sont perdus\n");
    // The dropped bytes no longer occupy the line, so the next streamed byte is timed from the
    // clock and not from their expected departure.
    dernierDepart = -1.0;
}

uint8_t TraceLigne::Lire(int registre) {
    if (registre == kRegEtatLigne) {
        const uint8_t lsr = ligne->Lire(registre);
        octetSignale = (lsr & kLsrOctetRecu) != 0;
        return lsr;
    }
    if (registre != kRegDonnees) return ligne->Lire(registre);
    // A caller that reads the data register without looking at the status first: ask the line.
    const bool octet = octetSignale || (ligne->Lire(kRegEtatLigne) & kLsrOctetRecu) != 0;
    octetSignale = false;
    const uint8_t valeur = ligne->Lire(registre);
    if (octet) Noter(*this, Sens::Recu, valeur);
    return valeur;
}

void TraceLigne::Ecrire(int registre, uint8_t valeur) {
    ligne->Ecrire(registre, valeur);
    if (registre == kRegDonnees) Noter(*this, Sens::Envoye, valeur);
}

std::string OuvrirTrace(TraceLigne& trace, const std::string& chemin, Uart& ligne, Horloge& horloge) {
    FermerTrace(trace);
    if (const int err = OuvrirJournal(trace.journal, chemin)) {
        return Cp437("Impossible d'ouvrir le fichier de trace " + chemin + " : " + TexteErreur(err) + ".");
    }
    trace.ligne = &ligne;
    trace.horloge = &horloge;
    trace.debut = horloge.Monotone();
    trace.annotateur = {};
    trace.octetSignale = false;
    trace.debutBloc = -1.0;
    trace.premierEnTampon = -1.0;
    Ajouter(trace.journal, kEntete);
    // Dates the heading as a waiting line, so Entretenir writes it out even if no byte ever
    // crosses.
    trace.premierEnTampon = trace.debut;
    return {};
}

void FermerTrace(TraceLigne& trace) {
    FermerJournal(trace.journal);
    // Without this, Entretenir would go on planning a write for a closed journal.
    trace.premierEnTampon = -1.0;
}

std::string ErreurTrace(const TraceLigne& trace) {
    if (trace.journal.erreur == 0) return {};
    return Cp437("La trace dans " + trace.journal.chemin + " s'est arrêtée : " + TexteErreur(trace.journal.erreur) +
                 ".");
}

}  // namespace plat
