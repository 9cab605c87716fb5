#include "sim/micrologiciel.h"

#include <algorithm>
#include <limits>

#include "sim/machine.h"
#include "sim/magasin.h"

namespace daisim {

namespace {

// Returned by PasMicrologiciel when it can do nothing until something else in the machine changes,
// such as the call under way finishing.
constexpr Ns kJamais = std::numeric_limits<Ns>::max();

// Registers handed to the RBLK routine besides HL; it must give BC and DE back.
constexpr uint16_t kBcBloc = 0x1357;
constexpr uint16_t kDeBloc = 0x2468;

// An empty type counts as '0', and anything after the first character is ignored.
uint8_t CodeType(const RequeteChargement& r) { return static_cast<uint8_t>(r.type.empty() ? '0' : r.type[0]); }

// What the loader sent in the block's dialogue (ENQ, SO, the code, then for code 5 the result byte
// and SI): whether it was the streamed block, and its result byte.
void LireEmis(RapportBloc& b, const std::vector<uint8_t>& emis) {
    // The search for SO (14) has to come first, because ENQ is itself 5 and would pass for the
    // request code. With 5, 14, 5, '0', 15, so is 1, the code after it is 5, and the byte before
    // the closing SI gives resultat '0'. With 5, 14, 5, 15 the size is 4, less than so + 4, and
    // resultat stays -1.
    size_t so = 0;
    while (so < emis.size() && emis[so] != 14)
        ++so;
    b.rapide = so + 1 < emis.size() && emis[so + 1] == 5;
    if (!b.rapide || emis.size() < so + 4 || emis.back() != 15) return;
    const uint8_t avant = emis[emis.size() - 2];
    if (avant >= '0' && avant <= '9') b.resultat = avant;
}

// Why the firmware gives up on the block, in the loader's own words when it sent them (the fast
// loader's result bytes: '1' length checksum, '2' block checksum, '3' a byte lost).
std::string Refus(const RapportBloc& b) {
    const std::string bloc = "bloc " + std::to_string(b.numero);
    if (b.rapide && b.resultat < 0) return bloc + " : SI sans octet de résultat (RBLK rapide)";
    switch (b.resultat) {
        case '1': return bloc + " refusé (checksum de la longueur)";
        case '2': return bloc + " refusé (checksum du bloc)";
        case '3': return bloc + " refusé (octet perdu)";
        default: break;
    }
    // Reached when no result byte explains the refusal, as with a block that was not streamed. The
    // comparison is with 0 because -1 means that the checksum never arrived, which is no mismatch.
    if (b.checksumLongueur == 0) return bloc + " refusé (checksum de la longueur)";
    if (b.checksumBloc == 0) return bloc + " refusé (checksum du bloc)";
    return bloc + " refusé (checksum)";
}

void Terminer(Machine& m) {
    Micrologiciel& f = m.micro;
    RapportChargement& r = f.rapport;
    // The line's overflow count runs on from one load to the next, so the report takes the
    // difference from the value noted at the start.
    r.debordements = m.ligne.debordements - f.debordementsAuDebut;
    r.dureeMs = EnMs(m.maintenant - f.debut);
    const bool controles =
        std::all_of(r.controles.begin(), r.controles.end(), [](const Controle& c) { return c.Ok(); });
    r.reussi = r.erreur.empty() && controles && r.eot;
    m.evenements.push_back(r);
    f.enCours = false;
    f.appelLance = false;
}

void Echouer(Machine& m, const std::string& erreur) {
    // The first error is kept, since a later one could only be its consequence.
    if (m.micro.rapport.erreur.empty()) m.micro.rapport.erreur = erreur;
    Terminer(m);
}

void Appeler(Machine& m, uint16_t vecteur, const Registres& entree) {
    Micrologiciel& f = m.micro;
    f.entree = entree;
    f.appelLance = true;
    DemarrerAppel(m, LireMot(m, vecteur), entree, f.limite);
    m.appel.parOctet = m.parametres.parOctetCharge;
}

void Lancer(Machine& m) {
    Micrologiciel& f = m.micro;
    switch (f.phase) {
        case Micrologiciel::Phase::Load: {
            // A reset leaves the firmware's own cassette routines behind these vectors; without the
            // loader there is nothing here to call.
            if (LireMot(m, kVecteurLoad) == 0 || LireMot(m, kVecteurRblk) == 0 || LireMot(m, kVecteurEot) == 0) {
                return Echouer(m, "chargeur non installé : vecteurs 0x02CF-0x02D5 vides");
            }
            const std::string& nom = f.requete.nom;
            // The name is stored as a length byte followed by its characters, so it is cut at 255.
            // "AB" is stored as 2, 'A', 'B'.
            const size_t n = std::min<size_t>(nom.size(), 255);
            m.memoire[kTamponNom] = static_cast<uint8_t>(n);
            for (size_t i = 0; i < n; ++i)
                m.memoire[kTamponNom + 1 + i] = static_cast<uint8_t>(nom[i]);
            Registres r;
            r.af = 0x00D7;
            // The type's character goes in B, the high byte: type '1' gives 0x3177.
            r.bc = static_cast<uint16_t>((CodeType(f.requete) << 8) | 0x77);
            r.de = 0x4455;
            r.hl = kTamponNom;
            return Appeler(m, kVecteurLoad, r);
        }
        case Micrologiciel::Phase::Blocs: {
            Registres r;
            r.af = 0x00D7;
            r.bc = kBcBloc;
            r.de = kDeBloc;
            r.hl = kTamponBloc;
            return Appeler(m, kVecteurRblk, r);
        }
        case Micrologiciel::Phase::Eot: return Appeler(m, kVecteurEot, Registres{});
    }
}

void Recevoir(Machine& m) {
    Micrologiciel& f = m.micro;
    Appel& a = m.appel;
    a.termine = false;
    f.appelLance = false;
    f.limite = std::max(f.limite, a.limite);  // what the call's bytes earned holds for the rest of the load
    const Registres& s = a.sortie;
    switch (f.phase) {
        case Micrologiciel::Phase::Load: {
            f.rapport.requete = a.emis;
            if (a.delaiDepasse) return Echouer(m, "délai dépassé dans LOAD");
            const uint8_t type = CodeType(f.requete);
            const auto n = m.memoire[kTamponNom];
            f.rapport.controles = {
                {"A = type", type, s.A()},
                {"B = type", type, static_cast<uint32_t>(s.bc >> 8)},
                {"HL sur le nom", static_cast<uint32_t>(kTamponNom + 1), s.hl},
                {"D = 0", 0, static_cast<uint32_t>(s.de >> 8)},
                {"E = longueur du nom", n, static_cast<uint32_t>(s.de & 0xFF)},
            };
            f.phase = f.requete.blocs > 0 ? Micrologiciel::Phase::Blocs : Micrologiciel::Phase::Eot;
            return;
        }
        case Micrologiciel::Phase::Blocs: {
            RapportBloc b;
            b.numero = f.bloc + 1;
            b.recus = a.lus;
            RelireBloc(b);
            b.octetsLigne = static_cast<long>(a.lus.size());
            b.octetsEcrits = a.ecrits;
            b.cyclesDecodage = a.avantResultat < 0 ? -1 : static_cast<long>(a.avantResultat / kNsParCycle);
            b.ecartSondageMax = static_cast<long>(a.ecartSondageRecu / kNsParCycle);
            if (a.delaiDepasse) {
                // What the loader stored so far: HL has not moved since the last data byte.
                for (uint16_t p = kTamponBloc; s.hl > kTamponBloc && p != s.hl; ++p)
                    b.octets.push_back(m.memoire[p]);
                f.rapport.blocs.push_back(b);
                return Echouer(m, "délai dépassé dans RBLK (bloc " + std::to_string(b.numero) + ")");
            }
            LireEmis(b, a.emis);
            b.reussi = s.Retenue();
            b.a = s.A();
            const size_t longueur = static_cast<uint16_t>(s.hl - kTamponBloc);
            for (size_t i = 0; i < longueur; ++i)
                b.octets.push_back(m.memoire[static_cast<uint16_t>(kTamponBloc + i)]);
            b.controles = {{"BC rendu", kBcBloc, s.bc}, {"DE rendu", kDeBloc, s.de}};
            if (!b.reussi) b.controles.push_back({"A = 2 en cas d'échec", 2, b.a});
            f.rapport.blocs.push_back(b);
            // The firmware gives up on a failed block: it asks for nothing more, EOT included. A
            // streamed block without its result byte has left its PC unable to judge it.
            if (!b.reussi || (b.rapide && b.resultat < 0)) return Echouer(m, Refus(b));
            if (++f.bloc >= f.requete.blocs) f.phase = Micrologiciel::Phase::Eot;
            return;
        }
        case Micrologiciel::Phase::Eot:
            if (a.delaiDepasse) return Echouer(m, "délai dépassé dans EOT");
            f.rapport.eot = true;
            return Terminer(m);
    }
}

}  // namespace

void RelireBloc(RapportBloc& b) {
    const std::vector<uint8_t>& r = b.recus;
    size_t i = 0;
    for (int acks = 0; acks < 2; ++i) {  // the wait routine drops everything before each ACK
        if (i >= r.size()) return;
        if (r[i] == 6) ++acks;
    }
    // Too few bytes for the length and its checksum: the fields keep their -1, meaning not
    // received.
    if (i + 3 > r.size()) return;
    const std::vector<uint8_t> longueur = {r[i], r[i + 1]};
    b.longueurAnnoncee = r[i] * 256 + r[i + 1];
    b.checksumLongueur = ChecksumDai(longueur) == r[i + 2];
    i += 3;
    // With a wrong length there is no telling where the data ends, so the block checksum is left
    // at -1.
    if (!b.checksumLongueur) return;
    // The length is sent high byte first, so 1, 2 announces 258 bytes; an announced 0 stands for
    // the full 65536.
    const size_t n = b.longueurAnnoncee == 0 ? 65536 : static_cast<size_t>(b.longueurAnnoncee);
    if (i + n + 1 > r.size()) return;
    const std::vector<uint8_t> donnees(r.begin() + static_cast<long>(i), r.begin() + static_cast<long>(i + n));
    b.checksumBloc = ChecksumDai(donnees) == r[i + n];
}

void DemanderChargement(Machine& m, RequeteChargement r) { m.micro.file.push_back(std::move(r)); }

void InterrompreChargement(Machine& m) {
    if (m.micro.enCours) Echouer(m, "interrompu par un reset");
    m.micro.file.clear();
}

Ns PasMicrologiciel(Machine& m) {
    Micrologiciel& f = m.micro;
    if (!f.enCours) {
        // A load starts only when nothing else is using the machine; until then the request stays
        // at the head of the queue.
        if (f.file.empty() || !BasicAuRepos(m.basic) || m.appel.actif || m.ecriture.enCours) return kJamais;
        f.requete = f.file.front();
        f.file.pop_front();
        f.enCours = true;
        f.phase = Micrologiciel::Phase::Load;
        f.bloc = 0;
        f.rapport = RapportChargement{};
        f.rapport.type = f.requete.type;
        f.rapport.nom = f.requete.nom;
        f.debut = m.maintenant;
        f.limite = m.maintenant + m.parametres.delai;
        f.debordementsAuDebut = m.ligne.debordements;
    }
    if (f.appelLance) {
        if (!m.appel.termine) return kJamais;
        Recevoir(m);
        // Returning the current time asks to be stepped again at once, so the next call is
        // launched without simulated time passing.
        return m.maintenant;
    }
    if (m.appel.actif) return kJamais;
    Lancer(m);
    return m.maintenant;
}

}  // namespace daisim
