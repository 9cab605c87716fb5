/*
 * Plays the firmware's part in a save as a small state machine. PasEcriture takes a queued request
 * when the machine is idle, then alternates between Lancer, which sets up memory and registers for
 * the current step, and Recevoir, which checks what the call gave back. The machine runs the call
 * itself between the two, so progress is kept in m.ecriture and the outcome returns through
 * m.appel. After the close, or at the first error, Terminer judges the checks gathered and queues
 * the report.
 */
#include "sim/ecriture.h"

#include <algorithm>

#include "sim/machine.h"
#include "sim/magasin.h"

namespace daisim {

namespace {

constexpr uint16_t kBcAppel = 0x1357;
constexpr uint16_t kDeAppel = 0x2468;
constexpr uint16_t kTamponEntete = kTamponNom;  // the first block of W (two address bytes) and SAVEA (the kind)
constexpr uint8_t kBitsTraine = 0x20;           // WCLOSE's C: the trailer bits the ROM would write

uint8_t TypeDe(const RequeteSauvegarde& r) {
    if (r.commande == "save") return 0x30;
    return r.commande == "savea" ? 0x32 : 0x31;
}

void Terminer(Machine& m) {
    Ecriture& e = m.ecriture;
    RapportSauvegarde& r = e.rapport;
    r.dureeMs = EnMs(m.maintenant - e.debut);
    // An empty list passes here, so a save that failed before its first check is refused by its
    // error text instead.
    const bool controles =
        std::all_of(r.controles.begin(), r.controles.end(), [](const Controle& c) { return c.Ok(); });
    // One '0' is needed from each of the two blocks; the '?' noted for a call that read too few
    // bytes fails here.
    r.reussi = r.erreur.empty() && controles && r.resultats == "00" && r.ecran.empty();
    m.evenements.push_back(r);
    e.enCours = false;
    e.appelLance = false;
}

void Echouer(Machine& m, const std::string& erreur) {
    if (m.ecriture.rapport.erreur.empty()) m.ecriture.rapport.erreur = erreur;
    Terminer(m);
}

// Reads the array directly, so no interface register is touched; addresses wrap from 0xFFFF to 0.
std::vector<uint8_t> Memoire(const Machine& m, uint16_t debut, uint16_t longueur) {
    std::vector<uint8_t> r;
    for (uint16_t i = 0; i < longueur; ++i)
        r.push_back(m.memoire[static_cast<uint16_t>(debut + i)]);
    return r;
}

// HL and DE of the block to write at this step.
void Bloc(Machine& m, Registres& r) {
    Ecriture& e = m.ecriture;
    const bool basic = e.requete.commande == "save";
    if (e.etape == 1 && basic) {
        r.hl = LireMot(m, kTxtbgn);
        // The program ends where the symbol table begins: 0x0400 in TXTBGN and 0x0520 in STBBGN
        // give 0x0120 bytes.
        r.de = static_cast<uint16_t>(LireMot(m, kStbbgn) - r.hl);
    } else if (e.etape == 1 && e.requete.commande == "savea") {
        m.memoire[kTamponEntete] = e.requete.genre;
        r.hl = kTamponEntete;
        r.de = 1;
    } else if (e.etape == 1) {
        EcrireMot(m, kTamponEntete, e.requete.debut);
        r.hl = kTamponEntete;
        r.de = 2;
    } else if (basic) {
        r.hl = e.suite;
        r.de = static_cast<uint16_t>(LireMot(m, kStbuse) - e.suite);
    } else {
        r.hl = e.requete.debut;
        // Both ends count: 0x0400 to 0x04FF is 0x00FF + 1 = 0x0100 bytes.
        r.de = static_cast<uint16_t>(e.requete.fin - e.requete.debut + 1);
    }
}

void Lancer(Machine& m) {
    Ecriture& e = m.ecriture;
    // A reset zeroes memory, so a zero word means that the vector was never filled; a call through
    // it would run from address 0.
    if (LireMot(m, kVecteurWopen) == 0 || LireMot(m, kVecteurWblk) == 0 || LireMot(m, kVecteurWclose) == 0)
        return Echouer(m, "chargeur non installé : vecteurs 0x02C6-0x02CC vides");
    Registres r;
    r.af = 0x00D7;
    r.bc = kBcAppel;
    r.de = kDeAppel;
    uint16_t vecteur = kVecteurWblk;
    if (e.etape == 0) {
        // The length is stored in one byte before the name, which caps the name at 255 bytes.
        const size_t n = std::min<size_t>(e.requete.nom.size(), 255);
        m.memoire[kTamponNom] = static_cast<uint8_t>(n);
        for (size_t i = 0; i < n; ++i)
            m.memoire[kTamponNom + 1 + i] = static_cast<uint8_t>(e.requete.nom[i]);
        // A is the high half of AF: for type 0x30 this gives 0x30D7.
        r.af = static_cast<uint16_t>((TypeDe(e.requete) << 8) | 0xD7);
        r.hl = kTamponNom;
        vecteur = kVecteurWopen;
    } else if (e.etape == 3) {
        // Only C changes, giving 0x1320; Recevoir still expects the whole of BC back.
        r.bc = static_cast<uint16_t>((kBcAppel & 0xFF00) | kBitsTraine);
        r.hl = 0x4321;
        vecteur = kVecteurWclose;
    } else {
        Bloc(m, r);
    }
    // Kept because the call changes the processor's registers, and Recevoir compares its results
    // with these.
    e.entree = r;
    e.appelLance = true;
    DemarrerAppel(m, LireMot(m, vecteur), r, e.limite);
}

void Recevoir(Machine& m) {
    Ecriture& e = m.ecriture;
    Appel& a = m.appel;
    a.termine = false;
    e.appelLance = false;
    const Registres& s = a.sortie;
    const Registres& in = e.entree;
    static const char* kNoms[] = {"WOPEN", "WBLK 1", "WBLK 2", "WCLOSE"};
    const std::string quoi = kNoms[e.etape];
    if (a.delaiDepasse) return Echouer(m, "délai dépassé dans " + quoi);
    std::vector<Controle>& c = e.rapport.controles;
    if (e.etape == 0) {
        const uint8_t n = m.memoire[kTamponNom];
        const std::vector<uint8_t> nom = Memoire(m, kTamponNom + 1, n);
        e.rapport.blocs.push_back(nom);
        // The length byte and then n characters: with n = 5, HL must stop 6 past the buffer's
        // start.
        c.push_back({"WOPEN : HL après le nom", static_cast<uint32_t>(kTamponNom + 1 + n), s.hl});
        c.push_back({"WOPEN : DE = longueur du nom", n, s.de});
        c.push_back({"WOPEN : A = checksum du nom", ChecksumDai(nom), s.A()});
        c.push_back({"WOPEN : BC rendu", in.bc, s.bc});
    } else if (e.etape == 3) {
        // What the DAI says of its SAVE: nothing when the PC confirmed that it stored the file.
        e.rapport.ecran = a.ecran;
        c.push_back({"WCLOSE : A = 0", 0, s.A()});
        c.push_back({"WCLOSE : BC rendu", in.bc, s.bc});
        c.push_back({"WCLOSE : DE rendu", in.de, s.de});
        c.push_back({"WCLOSE : HL rendu", in.hl, s.hl});
    } else {
        const std::vector<uint8_t> donnees = Memoire(m, in.hl, in.de);
        e.rapport.blocs.push_back(donnees);
        c.push_back({quoi + " : HL après le bloc", static_cast<uint16_t>(in.hl + in.de), s.hl});
        c.push_back({quoi + " : A = checksum du bloc", ChecksumDai(donnees), s.A()});
        c.push_back({quoi + " : BC rendu", in.bc, s.bc});
        c.push_back({quoi + " : DE rendu", in.de, s.de});
        // The PC's result is the last byte read before the ACK of the close.
        e.rapport.resultats.push_back(a.lus.size() >= 2 ? static_cast<char>(a.lus[a.lus.size() - 2]) : '?');
        // BASIC takes the symbol table's start from the HL that the first block gave back.
        if (e.etape == 1) e.suite = s.hl;
    }
    if (++e.etape > 3) Terminer(m);
}

}  // namespace

void DemanderSauvegarde(Machine& m, RequeteSauvegarde r) { m.ecriture.file.push_back(std::move(r)); }

// Only the save under way gets a report; those still queued are dropped without one.
void InterrompreSauvegarde(Machine& m) {
    if (m.ecriture.enCours) Echouer(m, "interrompu par un reset");
    m.ecriture.file.clear();
}

bool PasEcriture(Machine& m) {
    Ecriture& e = m.ecriture;
    if (!e.enCours) {
        // There is one processor call at a time, so a save waits until BASIC is at rest and
        // neither a call nor a load is under way.
        if (e.file.empty() || !BasicAuRepos(m.basic) || m.appel.actif || m.micro.enCours) return false;
        e.requete = e.file.front();
        e.file.pop_front();
        e.enCours = true;
        e.etape = 0;
        e.rapport = RapportSauvegarde{};
        e.rapport.commande = e.requete.commande;
        e.rapport.nom = e.requete.nom;
        e.debut = m.maintenant;
        // Set once for the whole save and handed to each of its calls, not renewed at each step.
        e.limite = m.maintenant + m.parametres.delai;
    }
    if (e.appelLance) {
        if (!m.appel.termine) return false;
        Recevoir(m);
        // Returning true brings Executer back before it moves the clock, so the next call starts
        // at the same instant.
        return true;
    }
    if (m.appel.actif) return false;
    Lancer(m);
    return true;
}

}  // namespace daisim
