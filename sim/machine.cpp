/*
 * Ties the processor, memory, serial line and emulated firmware to one simulated clock,
 * m.maintenant. Executer shares out the time: during a call it runs instructions, otherwise it
 * lets BASIC, the loads and the saves act in that order and jumps to the next thing due. The
 * processor reaches memory and the interface through Lire and Ecrire, which also take the
 * measurements kept in m.appel.
 */
#include "sim/machine.h"

#include <algorithm>
#include <utility>

namespace daisim {

Machine::Machine(Parametres p) : parametres(p), cpu(*this) { Reinitialiser(*this); }

uint8_t Machine::Lire(uint16_t adresse) {
    if (adresse == kRegEtat) {
        if (appel.actif) {
            if (appel.dernierSondage >= 0)
                appel.ecartSondage = std::max(appel.ecartSondage, maintenant - appel.dernierSondage);
            appel.dernierSondage = maintenant;
        }
        return Etat(ligne, maintenant);
    }
    if (adresse == kRegRecu) {
        // Noted before PrendreRecu clears it: reading an empty register gives the old byte again,
        // which must not count as received.
        const bool plein = ligne.recuPlein;
        const uint8_t octet = PrendreRecu(ligne);
        if (plein && appel.actif) {
            appel.lus.push_back(octet);
            // Each byte taken extends the deadline, so a long block does not time out while data
            // keeps flowing.
            appel.limite += appel.parOctet;
            appel.dernierLu = maintenant;
            // The block's own bytes: the ACK to SI comes after a result that ended the wait.
            if (appel.avantResultat < 0) appel.ecartSondageRecu = appel.ecartSondage;
        }
        return octet;
    }
    return memoire[adresse];
}

void Machine::Ecrire(uint16_t adresse, uint8_t valeur) {
    if (adresse == kRegEmis) {
        Emettre(ligne, valeur, maintenant);
        if (appel.actif) appel.emis.push_back(valeur);
        // Times the first '0' to '3' sent after a read; once set, avantResultat is no longer
        // negative and later bytes leave it alone.
        if (appel.actif && appel.avantResultat < 0 && appel.dernierLu >= 0 && valeur >= '0' && valeur <= '3')
            appel.avantResultat = maintenant - appel.dernierLu;
        if (basic.etat == Basic::Etat::Execution) basic.boot.emis.push_back(valeur);
        return;
    }
    if (adresse >= 0xFF00) return;  // the interface's other registers: nothing modelled
    // Writes in the 256 bytes below kPile are taken as the call's stack and left out of the count.
    if (appel.actif && (adresse < kPile - 0x100 || adresse >= kPile)) ++appel.ecrits;
    memoire[adresse] = valeur;
}

uint16_t LireMot(const Machine& m, uint16_t a) {
    return static_cast<uint16_t>(m.memoire[a] | (m.memoire[static_cast<uint16_t>(a + 1)] << 8));
}

void EcrireMot(Machine& m, uint16_t a, uint16_t v) {
    m.memoire[a] = static_cast<uint8_t>(v & 0xFF);
    m.memoire[static_cast<uint16_t>(a + 1)] = static_cast<uint8_t>(v >> 8);
}

void Reinitialiser(Machine& m) {
    InterrompreChargement(m);
    // Must come before m.appel is replaced below: a save left under way would wait for the end of
    // a call that no longer exists.
    InterrompreSauvegarde(m);
    m.memoire.fill(0);
    m.memoire[kRoutineFirmware] = 0xC9;   // RET
    m.memoire[kVecteurCaractere] = 0xC3;  // JMP
    EcrireMot(m, kVecteurCaractere + 1, kRoutineCaractere);
    m.memoire[kRoutineCaractere] = 0xC9;
    EcrireMot(m, kMotDisposition, kValeurDisposition);
    // Bytes already on the cable keep coming; the interface forgets the one it held.
    m.ligne.recuPlein = false;
    m.ligne.debordement = false;
    m.ligne.perteDans = 0;
    m.ligne.debordementDans = 0;
    m.basic = Basic{};
    m.appel = Appel{};
}

void DemarrerAppel(Machine& m, uint16_t adresse, Registres entree, Ns limite) {
    Appel& a = m.appel;
    a = Appel{};
    a.actif = true;
    a.limite = limite;
    // The return address is put on the stack by hand, so the routine's last RET pops kSentinelle
    // into PC, where ExecuterAppel looks for it.
    entree.sp = static_cast<uint16_t>(kPile - 2);
    entree.pc = adresse;
    EcrireMot(m, entree.sp, kSentinelle);
    EcrireRegistres(m.cpu, entree);
}

namespace {

void FinirAppel(Machine& m, bool delaiDepasse) {
    m.appel.sortie = LireRegistres(m.cpu);
    m.appel.delaiDepasse = delaiDepasse;
    m.appel.actif = false;
    m.appel.termine = true;
}

// The interrupt routines run outside the loader's code: the program stands still while the line
// goes on bringing bytes, which pile up in the one-byte receive register.
void Interrompre(Machine& m) {
    if (m.parametres.interruption <= 0 || m.maintenant < m.prochaineInterruption) return;
    m.maintenant += m.parametres.interruption;
    // Passes over the ticks that fell within the interruption itself, so they do not fire in a
    // burst afterwards.
    while (m.prochaineInterruption <= m.maintenant)
        m.prochaineInterruption += kPeriodeInterruption;
    AvancerLigne(m.ligne, m.maintenant);
}

// Runs the processor until the call returns to the sentinel, its time is up, or `fin`.
void ExecuterAppel(Machine& m, Ns fin) {
    Appel& a = m.appel;
    while (m.maintenant < fin) {
        const uint16_t pc = Pc(m.cpu);
        // Tested before the deadline, so a call that has returned counts as finished even if its
        // time has just run out.
        if (pc == kSentinelle) return FinirAppel(m, false);
        if (m.maintenant >= a.limite) return FinirAppel(m, true);
        if (pc == kRoutineFirmware) a.routineFirmwareAppelee = true;
        if (pc == kRoutineCaractere) a.ecran.push_back(static_cast<char>(LireRegistres(m.cpu).A()));
        Interrompre(m);
        m.maintenant += Pas(m.cpu) * kNsParCycle;
        // Follows every instruction, so a byte lands before the next read of the registers, or
        // overruns one left unread too long.
        AvancerLigne(m.ligne, m.maintenant);
    }
}

}  // namespace

Ns Maintenant(const Machine& m) { return m.maintenant; }

bool Occupee(const Machine& m) {
    return m.appel.actif || m.basic.etat == Basic::Etat::Execution || m.micro.enCours || !m.micro.file.empty() ||
           m.ecriture.enCours || !m.ecriture.file.empty() || !m.ligne.cable.empty() || !m.ligne.emis.empty() ||
           m.basic.occupeJusqua > m.maintenant;
}

void Executer(Machine& m, int64_t microsecondes) {
    const Ns fin = m.maintenant + microsecondes * 1000;
    while (m.maintenant < fin) {
        AvancerLigne(m.ligne, m.maintenant);
        if (m.appel.actif) {
            ExecuterAppel(m, fin);
            continue;
        }
        Ns reveil = PasBasic(m);
        // A wake-up time that is not in the future must not set the clock: go round again at the
        // same instant.
        if (reveil <= m.maintenant) continue;
        reveil = std::min(reveil, PasMicrologiciel(m));
        if (reveil <= m.maintenant || m.appel.actif) continue;
        if (PasEcriture(m)) continue;
        const Ns arrivee = ProchaineArrivee(m.ligne);
        if (arrivee >= 0) reveil = std::min(reveil, arrivee);
        // No instruction runs between events here, so the clock can jump straight to the next one,
        // but not past fin.
        m.maintenant = std::min(reveil, fin);
    }
    AvancerLigne(m.ligne, m.maintenant);
}

void DeposerOctet(Machine& m, uint8_t octet) { DeposerDuPc(m.ligne, octet, m.maintenant); }

std::vector<OctetDate> PrendreEmis(Machine& m) {
    std::vector<OctetDate> prets;
    auto& emis = m.ligne.emis;
    auto it = emis.begin();
    // The bytes are in time order, since Emettre never moves emetteurLibre back, so the first one
    // not yet due ends the search.
    while (it != emis.end() && it->t <= m.maintenant)
        prets.push_back(*it++);
    emis.erase(emis.begin(), it);
    return prets;
}

std::vector<Evenement> PrendreEvenements(Machine& m) { return std::exchange(m.evenements, {}); }

void Signaler(Machine& m, Evenement e) { m.evenements.push_back(std::move(e)); }

}  // namespace daisim
