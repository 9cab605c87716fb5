/*
 * Plays the PC's side of the serial line against a simulated DAI. Simulated time advances in short
 * slices, and the bytes the DAI sent are collected after each one, so replies go out at slice
 * boundaries. Booter types a BASIC line that reads in a loader's first stage, then sends the rest
 * of the image. Servir then runs the request dialogue: Pair is the state machine that picks the
 * reply to each byte, and Servir deposits those replies and handles whatever depends on time.
 * Blocks to serve, logged requests and results live in the caller's Service, so they outlast a
 * call.
 */
#include "tests/sim/pc_scripte.h"

#include <cmath>
#include <limits>

namespace daisim::test {

namespace {
constexpr int64_t kTrancheUs = 100;
}

// Rounds to whole slices: 1 ms runs 10, while 0.04 ms rounds to none and the machine does not
// move.
void Attendre(Machine& m, double ms, std::vector<uint8_t>* recus) {
    const auto tranches = static_cast<int64_t>(std::llround(ms * 1000 / kTrancheUs));
    for (int64_t i = 0; i < tranches; ++i) {
        Executer(m, kTrancheUs);
        for (const OctetDate& o : PrendreEmis(m)) {
            if (recus) recus->push_back(o.octet);
        }
    }
}

// Bytes other than the awaited one are dropped, including those after it in the same slice.
bool AttendreOctet(Machine& m, uint8_t octet, double msMax) {
    for (double t = 0; t < msMax; t += kTrancheUs / 1000.0) {
        Executer(m, kTrancheUs);
        for (const OctetDate& o : PrendreEmis(m)) {
            if (o.octet == octet) return true;
        }
    }
    return false;
}

// The pause comes before each character, so the first is also spaced from earlier input, and
// nothing runs after the last deposit.
void Taper(Machine& m, const std::string& texte, double pauseMs, std::vector<uint8_t>* recus) {
    for (char c : texte) {
        Attendre(m, pauseMs, recus);
        DeposerOctet(m, static_cast<uint8_t>(c));
    }
}

// Each entry point lies 12 bytes past its origin: 0x02EC is 748, hence 760.
std::vector<Build> Builds() {
    return {{"b", dai::kChargeur02EC, 0x02EC, "760"},
            {"B", dai::kChargeur2000, 0x2000, "#200C"},
            {"a", dai::kChargeurA000, 0xA000, "#A00C"}};
}

std::vector<Build> BuildsRapides() {
    return {{"b", dai::kChargeurRapide02EC, 0x02EC, "760"},
            {"B", dai::kChargeurRapide2000, 0x2000, "#200C"},
            {"a", dai::kChargeurRapideA000, 0xA000, "#A00C"}};
}

// FOR includes its upper bound, so origin to origin + 47 reads 48 bytes, the count Booter must
// send as first stage.
std::string LigneBoot(const Build& b) {
    return "POKE #FF06,16:FOR X=" + std::to_string(b.origine) + " TO " + std::to_string(b.origine + 47) +
           ":WAIT MEM #FF03,8:POKE X,PEEK(#FF00):NEXT X:CALLM " + b.entree + ":POKE 662,0\r";
}

// An empty image means the build's own. A replacement must hold at least the first stage, since
// the remaining size is an unsigned subtraction. If either wait for 16 times out, the later steps
// are skipped and the events so far are still returned.
std::vector<Evenement> Booter(Machine& m, const Build& b, Cadence c, std::span<const uint8_t> image) {
    const std::span<const uint8_t> img = image.empty() ? b.image : image;
    DeposerOctet(m, ' ');
    Taper(m, LigneBoot(b), c.frappeMs);
    if (AttendreOctet(m, 16, 5000)) {
        for (int i = 0; i < dai::kTaillePremierEtage; ++i) {
            Attendre(m, c.premierEtageMs);
            DeposerOctet(m, img[i]);
        }
        if (AttendreOctet(m, 16, 5000)) {
            const size_t second = img.size() - dai::kTaillePremierEtage;
            // Low byte first: a 300-byte second stage is announced as 44, then 1.
            DeposerOctet(m, static_cast<uint8_t>(second & 0xFF));
            DeposerOctet(m, static_cast<uint8_t>(second >> 8));
            for (size_t i = dai::kTaillePremierEtage; i < img.size(); ++i)
                DeposerOctet(m, img[i]);
        }
    }
    Attendre(m, 1000);
    return PrendreEvenements(m);
}

namespace {

// The PC's side of one dialogue after another, fed with the DAI's bytes.
struct Pair {
    enum class Etat { Enq, So, Code, Champs, Bloc, Flux, Si };
    Etat etat = Etat::Enq;
    std::vector<uint8_t> requete;
    std::vector<uint8_t> bloc;
    size_t pos = 0;
    Ns remplirA = 0;  // Flux: when the next filler byte goes, if SI has not come

    // Returns the bytes the PC answers with.
    std::vector<uint8_t> Recevoir(Service& s, uint8_t o) {
        switch (etat) {
            case Etat::Enq:
                if (o != 5) return {};
                etat = Etat::So;
                return {6};
            case Etat::So: etat = o == 14 ? Etat::Code : Etat::Enq; return {};
            case Etat::Code:
                requete = {o};
                if (o == 5) {
                    std::vector<uint8_t> r = {6};
                    if (!s.blocs.empty()) {
                        r.insert(r.end(), s.blocs.front().begin(), s.blocs.front().end());
                        s.blocs.pop_front();
                    } else {
                        r.insert(r.end(), {0, 0, 0});
                    }
                    etat = Etat::Flux;
                    // Negative marks a delay still to be converted, its size being the reply's
                    // length: 6 plus a 3-byte block gives -4.
                    remplirA = -static_cast<Ns>(r.size());  // set by Servir once it knows the time
                    return r;
                }
                if (o == 2) {
                    bloc = s.blocs.empty() ? std::vector<uint8_t>{0, 0, 0} : s.blocs.front();
                    if (!s.blocs.empty()) s.blocs.pop_front();
                    pos = 0;
                    etat = Etat::Bloc;
                    return {6};
                }
                etat = Etat::Champs;
                return {};
            case Etat::Champs:
                // LOAD's fields and EOT's nothing run straight into SI; a name byte of 15 would
                // end the dialogue early here, which the tests' names avoid.
                if (o == 15) return Fermer(s);
                requete.push_back(o);
                return {};
            case Etat::Bloc:
                if (o == 15) {
                    if (s.muetApresBloc) {
                        etat = Etat::Si;
                        return {};
                    }
                    return Fermer(s);
                }
                // Each 6 from the DAI releases one byte of the block; past its end, nothing is
                // sent.
                if (o != 6 || pos >= bloc.size()) return {};
                return {bloc[pos++]};
            case Etat::Flux:
                if (o >= plat::kResultatPasse && o <= plat::kResultatDebordement) {
                    s.resultats.push_back(o);
                    // Once a result has come, no more filler is due.
                    remplirA = std::numeric_limits<Ns>::max();
                }
                if (o != 15) return {};
                if (s.muetApresBloc) {
                    etat = Etat::Si;
                    return {};
                }
                return Fermer(s);
            // Nothing leaves this state: the PC stays mute for the rest of the Servir call, and
            // the request is not logged.
            case Etat::Si: return {};
        }
        return {};
    }
    std::vector<uint8_t> Fermer(Service& s) {
        s.requetes.push_back(requete);
        etat = Etat::Enq;
        return {6};
    }
};

}  // namespace

std::vector<Evenement> Servir(Machine& m, Service& s, double msMax) {
    Pair pair;
    std::vector<Evenement> evenements;
    for (double t = 0; t < msMax; t += kTrancheUs / 1000.0) {
        Executer(m, kTrancheUs);
        for (const OctetDate& o : PrendreEmis(m)) {
            for (uint8_t r : pair.Recevoir(s, o.octet))
                DeposerOctet(m, r);
            if (pair.etat == Pair::Etat::Flux && pair.remplirA < 0) {
                // The first filler waits until the whole reply has had time to cross the line,
                // plus the configured delay.
                pair.remplirA = m.maintenant + (-pair.remplirA) * kDureeCaractere + Ms(s.attenteResultatMs);
            }
        }
        if (pair.etat == Pair::Etat::Flux && pair.remplirA > 0 && m.maintenant >= pair.remplirA) {
            DeposerOctet(m, 0);
            ++s.remplissages;
            pair.remplirA = m.maintenant + Ms(20);
        }
        for (Evenement& e : PrendreEvenements(m)) {
            const bool fin = std::holds_alternative<RapportChargement>(e);
            evenements.push_back(std::move(e));
            // Stops at the first load report; events after it in the same batch are not returned.
            if (fin) return evenements;
        }
    }
    return evenements;
}

}  // namespace daisim::test
