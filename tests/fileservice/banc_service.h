// The file service run against a scripted DAI, over the in-memory UART or over a pty, on the
// work page of a fresh platform.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/console/ecrans.h"
#include "host/fileservice/gerer_fichiers.h"
#include "host/link/primitives.h"
#include "platform/doubles/doubles.h"
#include "platform/runtime.h"
#include "tests/fileservice/donnees.h"
#include "tests/fileservice/pair_dai.h"
#include "tests/fileservice/pty.h"

namespace essai {

enum class Transport { Memoire, Pty };

inline std::string NomTransport(const ::testing::TestParamInfo<Transport>& info) {
    return info.param == Transport::Memoire ? "Memoire" : "Pty";
}
inline void PrintTo(Transport t, std::ostream* os) { *os << (t == Transport::Memoire ? "Memoire" : "Pty"); }

struct Banc {
    Transport transport;
    plat::Doubles* doubles = nullptr;
    std::unique_ptr<BancPty> pty;
    // In memory: the seconds after which a DAI that has sent nothing gives its request up and
    // opens the next dialogue (its loader's time limit); 0: it waits for ever.
    double limiteDAI = 0;

    explicit Banc(Transport t) : transport(t) {
        if (t == Transport::Memoire) {
            doubles = &plat::InstallerDoubles();
        } else {
            pty = std::make_unique<BancPty>();
            pty->Installer();
        }
        dai::InitialiserPorts();
        con::PageTravail();
        plat::Couleurs(con::kJaune, con::kNoir);
        plat::EffacerPage(plat::P().ecran);
        fic::AccesFic(fic::ModeAcces::Remise);
    }

    // Runs GererFichiers until it returns, or until it ends the program (the result then).
    std::optional<plat::FinProgramme> Servir(PairDAI& pair) {
        if (doubles) {
            pair.appuyerEchap = [this] { doubles->clavier.touches.push_back(plat::kToucheEchap); };
            doubles->uart.surEnvoi = [&pair](plat::FakeUart& u, uint8_t octet) {
                for (uint8_t r : pair.Recevoir(octet))
                    u.arrivee.push_back(r);
            };
            for (uint8_t r : pair.Demarrer())
                doubles->uart.arrivee.push_back(r);
            if (limiteDAI > 0) {
                // The DAI's time limit, in the clock the service sleeps on: counted from the last
                // byte the DAI sent.
                double dernier = doubles->horloge.t;
                size_t avant = doubles->uart.arrivee.size();
                doubles->uart.surEtat = [this, &pair, dernier, avant](plat::FakeUart& u, long) mutable {
                    NoterLignes();
                    if (u.arrivee.size() != avant || !u.arrivee.empty()) {
                        avant = u.arrivee.size();
                        dernier = doubles->horloge.t;
                        return;
                    }
                    if (doubles->horloge.t - dernier < limiteDAI) return;
                    for (uint8_t r : pair.Abandonner())
                        u.arrivee.push_back(r);
                    avant = u.arrivee.size();
                    dernier = doubles->horloge.t;
                };
            }
        } else {
            pty->Lancer(pair);
        }
        std::optional<plat::FinProgramme> fin;
        try {
            fic::GererFichiers();
        } catch (const plat::FinProgramme& f) {
            fin = f;
        }
        if (pty) {
            pty->Arreter();
            EXPECT_FALSE(pty->horsDelai.load()) << "the service did not end by itself";
        } else {
            doubles->uart.surEnvoi = nullptr;
            if (limiteDAI > 0) doubles->uart.surEtat = nullptr;
        }
        return fin;
    }

    // The work page's rows, trailing blanks cut, empty rows at the end dropped.
    std::vector<std::string> Lignes() const {
        std::vector<std::string> lignes;
        std::istringstream texte(plat::VersTexte(plat::P().ecran, 2));
        for (std::string l; std::getline(texte, l);)
            lignes.push_back(l);
        while (!lignes.empty() && lignes.back().empty())
            lignes.pop_back();
        return lignes;
    }
    std::string Page() const { return plat::VersTexte(plat::P().ecran, 2); }

    // With `limiteDAI`: every row the work page showed while the service ran, in the order they
    // first appeared (the page scrolls them away).
    std::vector<std::string> vues;
    void NoterLignes() {
        for (const std::string& l : Lignes())
            if (std::find(vues.begin(), vues.end(), l) == vues.end()) vues.push_back(l);
    }
    int Compter(const std::string& morceau) const {
        int n = 0;
        for (const std::string& l : Lignes())
            n += l.find(morceau) != std::string::npos;
        return n;
    }
};

}  // namespace essai
