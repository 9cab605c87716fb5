// Random dialogues from a scripted DAI, in memory on the fake clock: whole and broken LOAD, RBLK,
// EOT, fast-block and write dialogues, bytes lost or garbled, stray bytes, pauses, time limits and
// Escapes, each run from a seed. It
// writes what the PC sent (with the fake time of each byte) and the work page of every run to a
// file, and prints the file's hash: two builds that serve the same way give the same file, which
// is how a change of the service's structure is checked to leave its behaviour alone.
//   bench_dialogues [RUNS [FILE]]
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/console/ecrans.h"
#include "host/fileservice/gerer_fichiers.h"
#include "host/link/choix_chargeur.h"
#include "host/link/primitives.h"
#include "platform/doubles/doubles.h"
#include "platform/runtime.h"
#include "tests/fileservice/donnees.h"

namespace {

using essai::Octets;

// One step of the scripted DAI: it sends `octets` (or presses Escape on the PC's keyboard), then
// waits until the PC has sent `attendus` bytes or `delai` seconds have passed on the fake clock,
// as the loader waits with its time limit.
struct Pas {
    Octets octets;
    int attendus = 0;
    double delai = 0;
    bool echap = false;
};

std::vector<Pas> Script(std::mt19937& alea) {
    auto tirer = [&alea](int n) { return std::uniform_int_distribution<int>(0, n - 1)(alea); };
    // Most waits last as long as the DAI's limit; some are cut short, some give up at once.
    auto delai = [&tirer] {
        const double delais[] = {12.0, 12.0, 12.0, 2.0, 0.5, 0.05};
        return delais[tirer(6)];
    };
    // A byte lost or garbled on the way now and then.
    auto ligne = [&tirer](Octets octets) {
        Octets sortie;
        for (uint8_t o : octets) {
            const int f = tirer(40);
            if (f == 0) continue;
            sortie.push_back(f == 1 ? static_cast<uint8_t>(tirer(256)) : o);
        }
        return sortie;
    };
    std::vector<Pas> pas;
    auto ajouter = [&](Octets octets, int attendus) { pas.push_back({ligne(std::move(octets)), attendus, delai()}); };
    const int dialogues = 3 + tirer(14);
    for (int i = 0; i < dialogues; ++i) {
        const double pauses[] = {0.0, 0.003, 0.05, 0.2, 1.5};
        pas.push_back({{}, 0, pauses[tirer(5)]});
        const int genre = tirer(10);
        if (genre == 8) {
            pas.push_back({{}, 0, 0, true});  // the operator presses Escape
            continue;
        }
        if (genre == 9) {
            pas.push_back({{static_cast<uint8_t>(tirer(256))}, 0, 0});  // a stray byte
            continue;
        }
        const Octets nom = tirer(3) == 0 ? essai::Texte("XX") : essai::Texte("JEU");
        auto load = [&] {
            ajouter({5}, 1);
            Octets d = {14, 1, '1', static_cast<uint8_t>(nom.size())};
            d.insert(d.end(), nom.begin(), nom.end());
            d.push_back(15);
            ajouter(d, 1);
        };
        auto rblk = [&] {
            ajouter({5}, 1);
            ajouter({14, 2}, 1);
            const int n = tirer(3) == 0 ? tirer(12) : 304;
            for (int k = 0; k < n; ++k)
                ajouter({6}, 1);
            ajouter({15}, 1);
        };
        auto rapide = [&] {
            ajouter({5}, 1);
            ajouter({14, 5}, 1 + (tirer(3) == 0 ? tirer(320) : 304));
            ajouter({static_cast<uint8_t>('0' + (tirer(3) == 0 ? tirer(4) : 0)), 15}, 1);
        };
        auto eot = [&] {
            ajouter({5}, 1);
            ajouter({14, 4, 15}, 1);
        };
        switch (genre) {
            case 0:
            case 1: {
                // A whole load, as the DAI's loader runs it.
                const bool vite = tirer(2) == 0;
                load();
                for (int k = 0; k < 2; ++k)
                    vite ? rapide() : rblk();
                eot();
                break;
            }
            case 2: load(); break;
            case 3: rblk(); break;
            case 4: rapide(); break;
            case 5: eot(); break;
            case 6:
                ajouter({5}, 1);
                ajouter({14, 6, '1', 2, 'A', 'B', 15}, 1);
                ajouter({5}, 1);
                ajouter({14, 7, 0, 3, 0x55, 'x', 'y', 'z', 0x42, 15}, 1 + tirer(3));
                ajouter({5}, 1);
                ajouter({14, 8, 15}, 1);
                break;
            default:
                ajouter({5}, 1);
                ajouter({14, static_cast<uint8_t>(tirer(256)), 15}, 1);
                break;
        }
    }
    return pas;
}

void Magasin() {
    essai::EcrireTOC({{42, 1, "JEU"}});
    Octets donnees(300);
    for (size_t i = 0; i < donnees.size(); ++i)
        donnees[i] = static_cast<uint8_t>(i * 7);
    essai::Ecrire("00042", essai::Fichier({essai::Bloc(essai::Texte("TETE")), essai::Bloc(donnees),
                                           essai::Bloc(essai::Texte("FIN"))}));
}

std::string UneExecution(uint32_t graine) {
    std::mt19937 alea(graine);
    const std::vector<Pas> script = Script(alea);
    dai::ChoisirCompression(graine % 2 == 0);
    plat::Doubles& d = plat::InstallerDoubles();
    size_t suivant = 0;
    bool commence = false;
    double debut = 0;
    long envoyes = 0, avant = 0;
    std::string sortie;
    d.uart.surEnvoi = [&](plat::FakeUart&, uint8_t octet) {
        ++envoyes;
        sortie += std::to_string(d.horloge.t - 36000.0) + " " + std::to_string(octet) + "\n";
    };
    d.uart.surEtat = [&](plat::FakeUart& u, long) {
        while (suivant < script.size()) {
            const Pas& p = script[suivant];
            if (!commence) {
                commence = true;
                debut = d.horloge.t;
                avant = envoyes;
                if (p.echap) d.clavier.touches.push_back(plat::kToucheEchap);
                u.arrivee.insert(u.arrivee.end(), p.octets.begin(), p.octets.end());
            }
            const bool servi = p.attendus > 0 && envoyes - avant >= p.attendus;
            if (!servi && d.horloge.t - debut < p.delai) return;
            ++suivant;
            commence = false;
        }
        u.finDuFlux = true;
    };
    d.clavier.ligne = &d.uart;
    dai::InitialiserPorts();
    con::PageTravail();
    plat::Couleurs(con::kJaune, con::kNoir);
    fic::AccesFic(fic::ModeAcces::Remise);
    std::string fin = "retour";
    try {
        // Escape between dialogues leaves the service: it starts again, as the operator would.
        for (int i = 0; i < 4 && !d.uart.finDuFlux; ++i)
            fic::GererFichiers();
    } catch (const plat::FinProgramme& f) {
        fin = "fin " + std::to_string(f.code) + " " + f.message;
    } catch (const std::exception& x) {
        fin = std::string("exception ") + x.what();
    }
    fic::AccesFic(fic::ModeAcces::Remise);
    return "== " + std::to_string(graine) + " " + fin + "\n" + sortie + plat::VersTexte(plat::P().ecran, 2) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    const int executions = argc > 1 ? std::stoi(argv[1]) : 2000;
    const std::string fichier = argc > 2 ? argv[2] : "dialogues.txt";
    std::ofstream f(fichier, std::ios::binary);
    uint64_t h = 1469598103934665603ull;
    for (int i = 1; i <= executions; ++i) {
        const essai::DossierTemporaire ici("dialogues");
        Magasin();
        const std::string texte = UneExecution(static_cast<uint32_t>(i));
        f << texte;
        for (char c : texte)
            h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    std::printf("%d exécutions, empreinte %016llx\n", executions, static_cast<unsigned long long>(h));
    return 0;
}
