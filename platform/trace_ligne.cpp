#include "platform/trace_ligne.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/cp437.h"
#include "platform/fichier.h"

namespace plat {

namespace {

constexpr std::string_view kEntete =
    "# kestran : trace de la ligne série (ms depuis le début, sens, octet en hexadécimal, signification)\n";

void Noter(TraceLigne& t, Sens sens, uint8_t octet) {
    const Annotation a = Annoter(t.annotateur, sens, octet);
    if (t.journal.fd < 0) return;
    AjouterLigneTrace(t.journal.tampon, (t.horloge->Monotone() - t.debut) * 1000.0, a, octet);
    if (a.finDialogue || t.journal.tampon.size() >= kTailleTamponJournal) ViderJournal(t.journal);
}

}  // namespace

void AjouterLigneTrace(std::string& sortie, double millisecondes, const Annotation& a, uint8_t octet) {
    // Formed in place and appended once: this runs for every byte of the service.
    constexpr std::string_view kHexa = "0123456789ABCDEF";
    char ligne[96];
    char ms[24];
    const size_t chiffres = static_cast<size_t>(std::to_chars(ms, ms + sizeof ms, std::llround(millisecondes)).ptr - ms);
    size_t n = chiffres < 8 ? 8 - chiffres : 0;
    std::memset(ligne, ' ', n);
    std::memcpy(ligne + n, ms, chiffres);
    n += chiffres;
    ligne[n++] = ' ';
    std::memcpy(ligne + n, a.sens.data(), a.sens.size());
    n += a.sens.size();
    ligne[n++] = ' ';
    ligne[n++] = kHexa[octet >> 4];
    ligne[n++] = kHexa[octet & 0x0F];
    const size_t texte = std::min(a.texte.size(), sizeof ligne - n - 2);
    if (texte > 0) {
        ligne[n++] = ' ';
        std::memcpy(ligne + n, a.texte.data(), texte);
        n += texte;
    }
    ligne[n++] = '\n';
    sortie.append(ligne, n);
}

TraceLigne::~TraceLigne() { FermerTrace(*this); }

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
    Ajouter(trace.journal, kEntete);
    return {};
}

void FermerTrace(TraceLigne& trace) { FermerJournal(trace.journal); }

std::string ErreurTrace(const TraceLigne& trace) {
    if (trace.journal.erreur == 0) return {};
    return Cp437("La trace dans " + trace.journal.chemin + " s'est arrêtée : " + TexteErreur(trace.journal.erreur) +
                 ".");
}

}  // namespace plat
