// kestran --rapide against the simulated DAI in one process, on one fake clock: each fast build
// boots and serves a file, bad checksums end as with the normal build, and a byte lost on the
// way is made up by kestran's filler, failed by the DAI and loaded again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/cp437.h"
#include "compression/lz_dai.h"
#include "fichierdai/checksum.h"
#include "host/console/session.h"
#include "host/link/choix_chargeur.h"
#include "platform/runtime.h"
#include "sim/hex.h"
#include "sim/magasin.h"
#include "tests/commun/dossier_temporaire.h"
#include "tests/e2e/banc_processus.h"
#include "tests/e2e/systeme.h"

namespace e2e {
namespace {

// The operator's steps, one at a time, 0.3 s apart; a step that returns false is tried again.
// Each step may give a key; the work page is kept as it stood at each step.
struct Pas {
    std::function<bool(Banc&, std::string& touche)> faire;
};

struct Operateur : plat::SourceClavier {
    Banc& b;
    std::vector<Pas> pas;
    size_t suivant = 0;
    double prochain = kDebut + 0.5;
    std::string pages;  // the work page at each step
    explicit Operateur(Banc& banc) : b(banc) {}
    std::optional<std::string> Lire() override {
        if (b.t < prochain) return std::nullopt;
        prochain = b.t + 0.3;
        if (b.t > kDebut + 200 || suivant >= pas.size()) return plat::kToucheEchap;
        std::string touche;
        if (!pas[suivant].faire(b, touche)) return std::nullopt;
        ++suivant;
        pages += plat::VersTexte(plat::P().ecran, 2);
        if (touche.empty()) return std::nullopt;
        return touche;
    }
};

Pas Touche(const std::string& t) {
    return {[t](Banc&, std::string& touche) {
        touche = t;
        return true;
    }};
}
Pas AttendreBoot() {
    return {[](Banc& b, std::string&) { return !b.De<daisim::RapportBoot>().empty(); }};
}
Pas Charger(daisim::RequeteChargement r) {
    return {[r](Banc& b, std::string&) {
        daisim::DemanderChargement(b.m, r);
        return true;
    }};
}
Pas AttendreChargements(size_t n) {
    return {[n](Banc& b, std::string&) { return b.De<daisim::RapportChargement>().size() >= n; }};
}
Pas Agir(std::function<void(Banc&)> f) {
    return {[f](Banc& b, std::string&) {
        f(b);
        return true;
    }};
}

// A store in a fresh folder, kestran run in it with `pas` after r, the boot letter and g.
struct Essai {
    std::filesystem::path dossier;
    Banc banc;
    con::FinKestran fin;
    std::string pages;

    Essai(const std::vector<daisim::FichierDai>& fichiers,
          const std::function<void(const std::filesystem::path&)>& abimer = {}) {
        dossier = essai::CreerDossierTemporaire("daisim-rapide");
        if (!daisim::EcrireMagasin(dossier, fichiers).empty()) throw std::runtime_error("magasin");
        if (abimer) abimer(dossier);
    }
    ~Essai() { std::filesystem::remove_all(dossier); }

    // With `lettre` empty the DAI is taken as it is, booted by an earlier run.
    void Executer(bool rapide, const std::string& lettre, std::vector<Pas> pas) {
        Operateur operateur(banc);
        if (!lettre.empty()) operateur.pas = {Touche("r"), Touche(lettre), AttendreBoot()};
        operateur.pas.push_back(Touche("g"));
        operateur.pas.insert(operateur.pas.end(), pas.begin(), pas.end());
        operateur.pas.push_back(Touche(plat::kToucheEchap));
        UartBanc uart(banc);
        HorlogeBanc horloge(banc);
        plat::Pieces pieces;
        pieces.uart = &uart;
        pieces.horloge = &horloge;
        pieces.clavier = &operateur;
        const auto ici = std::filesystem::current_path();
        std::filesystem::current_path(dossier);
        dai::ChoisirChargeurRapide(rapide);
        fin = con::ExecuterKestran(pieces);
        dai::ChoisirChargeurRapide(false);
        std::filesystem::current_path(ici);
        pages = operateur.pages;
    }
    // The DAI goes on alone once kestran has ended (a call waiting for a PC that stopped).
    void Prolonger(double secondes) {
        for (double t = 0; t < secondes; t += 0.01)
            banc.Avancer(0.01);
    }
};

std::vector<std::string> Recus(const daisim::RapportChargement& c) {
    std::vector<std::string> r;
    for (const auto& bloc : c.blocs)
        r.push_back(daisim::HexOctets(bloc.octets));
    return r;
}

TEST(RapideEnProcessus, ChaqueBuildRapideSInstalleEtSertUnFichierDeDeuxBlocs) {
    struct Cas {
        const char* lettre;
        const char* version;
        uint16_t origine;
    } cas[] = {{"b", "2EC", 0x02EC}, {"B", "2000", 0x2000}, {"a", "A000", 0xA000}};
    for (const Cas& c : cas) {
        for (const bool compresser : {true, false}) {
            SCOPED_TRACE(std::string(c.lettre) + (compresser ? " compressé" : " tel quel"));
            Essai e(daisim::MagasinDemo());
            dai::ChoisirCompression(compresser);
            e.Executer(true, c.lettre, {Charger({"0", "DAMIER", 2}), AttendreChargements(1)});
            dai::ChoisirCompression(true);
            EXPECT_EQ(e.fin.code, 0) << e.fin.message;
            const auto boots = e.banc.De<daisim::RapportBoot>();
            ASSERT_EQ(boots.size(), 1u);
            EXPECT_TRUE(boots[0].verifie) << boots[0].raison;
            EXPECT_EQ(boots[0].origine, c.origine);
            for (const auto& k : boots[0].controles)
                EXPECT_TRUE(k.Ok()) << k.nom;
            const auto charges = e.banc.De<daisim::RapportChargement>();
            ASSERT_EQ(charges.size(), 1u);
            EXPECT_TRUE(charges[0].reussi) << charges[0].erreur;
            EXPECT_EQ(charges[0].debordements, 0);
            EXPECT_EQ(Recus(charges[0]), BlocsDuFichier(e.dossier / "00002"));
            EXPECT_NE(e.pages.find(std::string("Chargeur rapide, version ") + c.version), std::string::npos) << e.pages;
            // The request's own line may have scrolled off the page; the DAI's result byte is the
            // fast block's alone.
            EXPECT_NE(e.pages.find(plat::Cp437("<-- Résultat (0)")), std::string::npos) << e.pages;
            // The demo's program compresses; its one-line first block does not.
            EXPECT_EQ(e.pages.find(plat::Cp437("Bloc compressé : ")) != std::string::npos, compresser) << e.pages;
            EXPECT_EQ(e.pages.find(plat::Cp437(" chargés en ")) != std::string::npos, compresser) << e.pages;
            // The bar full once the DAI said so, compressed or not.
            EXPECT_NE(e.pages.find("300/300 octets"), std::string::npos) << e.pages;
        }
    }
}

TEST(RapideEnProcessus, SansLOptionLeCode5EstServiAUnDaiBooteAvant) {
    Essai e(daisim::MagasinDemo());
    e.Executer(true, "B", {});
    ASSERT_EQ(e.fin.code, 0) << e.fin.message;
    e.Executer(false, "", {Charger({"2", "", 2}), AttendreChargements(1)});
    EXPECT_EQ(e.fin.code, 0) << e.fin.message;
    const auto charges = e.banc.De<daisim::RapportChargement>();
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_TRUE(charges[0].reussi) << charges[0].erreur;
    EXPECT_EQ(Recus(charges[0]), BlocsDuFichier(e.dossier / "00003"));
    EXPECT_NE(e.pages.find("<-- RBLK rapide"), std::string::npos) << e.pages;
}

// The length checksum of the first data block of data file `nom`, spoilt.
void AbimerLongueur(const std::filesystem::path& fichier) {
    std::fstream f(fichier, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<char> c((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t tete = static_cast<uint8_t>(c[1]) * 256u + static_cast<uint8_t>(c[2]);
    const size_t somme = 1 + tete + 4 + 2;
    c[somme] = static_cast<char>(c[somme] ^ 0x5A);
    f.seekp(0);
    f.write(c.data(), static_cast<std::streamsize>(c.size()));
}

TEST(RapideEnProcessus, LesChecksumsFauxDonnentLesMemesResultatsQueLeBuildNormal) {
    struct Cas {
        const char* nom;
        bool blocFaux;
        const char* arret;
    } cas[] = {{"checksum du bloc", true, "checksum erroné du bloc"},
               {"checksum de la longueur", false, "checksum erroné de la longueur de bloc"}};
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        std::vector<daisim::FichierDai> fichiers = {{"CASSE", 3, 4, {daisim::Texte("DONNEES ABIMEES")}, k.blocFaux}};
        auto abimer = [&](const std::filesystem::path& d) {
            if (!k.blocFaux) AbimerLongueur(d / "00004");
        };
        daisim::RapportBloc blocs[2];
        for (bool rapide : {false, true}) {
            SCOPED_TRACE(rapide ? "rapide" : "normal");
            Essai e(fichiers, abimer);
            // Once booted, the DAI gives up a call that its PC never closes after 5 s.
            e.Executer(rapide, "b",
                       {Agir([](Banc& b) { b.m.parametres.delai = daisim::Ms(5000); }), Charger({"3", "CASSE", 1}),
                        AttendreChargements(1)});
            EXPECT_NE(e.fin.code, 0);
            EXPECT_NE(e.fin.message.find(plat::Cp437(k.arret)), std::string::npos) << e.fin.message;
            e.Prolonger(6);
            const auto charges = e.banc.De<daisim::RapportChargement>();
            ASSERT_EQ(charges.size(), 1u);
            EXPECT_FALSE(charges[0].reussi);
            ASSERT_EQ(charges[0].blocs.size(), 1u) << charges[0].erreur;
            blocs[rapide] = charges[0].blocs[0];
        }
        EXPECT_EQ(blocs[1].octets, blocs[0].octets);
        EXPECT_EQ(blocs[1].checksumLongueur, blocs[0].checksumLongueur);
        EXPECT_EQ(blocs[1].checksumBloc, blocs[0].checksumBloc);
        EXPECT_EQ(blocs[1].longueurAnnoncee, blocs[0].longueurAnnoncee);
    }
}

TEST(RapideEnProcessus, UnOctetPerduEstCombleLeDaiEchoueEtLaRepriseReussit) {
    Essai e(daisim::MagasinDemo());
    // From the PC to the DAI: LOAD's two ACKs; the first block's ACKs to ENQ and to the code, its
    // 30 bytes and the ACK to SI; the second block's two ACKs, its 3 length bytes, then data byte
    // 150 of 300 is lost.
    e.Executer(
        true, "b",
        {Agir([](Banc& b) { daisim::InjecterPerte(b.m.ligne, 2 + 33 + 2 + 3 + 150); }), Charger({"0", "DAMIER", 2}),
         AttendreChargements(1), Charger({"0", "DAMIER", 2}), AttendreChargements(2)});
    EXPECT_EQ(e.fin.code, 0) << e.fin.message;
    const auto charges = e.banc.De<daisim::RapportChargement>();
    ASSERT_EQ(charges.size(), 2u);
    EXPECT_FALSE(charges[0].reussi);
    EXPECT_EQ(charges[0].debordements, 1);
    ASSERT_EQ(charges[0].blocs.size(), 2u);
    EXPECT_TRUE(charges[0].blocs[0].reussi);
    EXPECT_FALSE(charges[0].blocs[1].reussi);
    EXPECT_EQ(charges[0].blocs[1].a, 2);
    for (const auto& k : charges[0].blocs[1].controles)
        EXPECT_TRUE(k.Ok()) << k.nom;
    EXPECT_NE(e.pages.find(plat::Cp437("bloc rapide incomplet côté DAI")), std::string::npos) << e.pages;
    EXPECT_TRUE(charges[1].reussi) << charges[1].erreur;
    EXPECT_EQ(Recus(charges[1]), BlocsDuFichier(e.dossier / "00002"));
}

TEST(RapideEnProcessus, UnOctetDeLongueurPerduFermeLeBlocTropTot) {
    Essai e(daisim::MagasinDemo());
    // The second block's low length byte is lost: the DAI reads a wrong length checksum and
    // closes at once, while kestran still streams.
    e.Executer(true, "b",
               {Agir([](Banc& b) { daisim::InjecterPerte(b.m.ligne, 2 + 33 + 2 + 2); }), Charger({"0", "DAMIER", 2}),
                AttendreChargements(1)});
    EXPECT_EQ(e.fin.code, 0) << e.fin.message;
    const auto charges = e.banc.De<daisim::RapportChargement>();
    ASSERT_EQ(charges.size(), 1u);
    ASSERT_EQ(charges[0].blocs.size(), 2u);
    EXPECT_FALSE(charges[0].blocs[1].reussi);
    EXPECT_EQ(charges[0].blocs[1].a, 2);
    EXPECT_NE(e.pages.find(plat::Cp437("bloc rapide refusé par le DAI avant sa fin")), std::string::npos) << e.pages;
    EXPECT_EQ(e.pages.find(plat::Cp437("bloc rapide incomplet")), std::string::npos) << e.pages;
}

// A block the service refuses (here one more than the file holds) ends the DAI's load without
// EOT, as with the normal build: the next LOAD is served, not taken for a broken protocol.
TEST(RapideEnProcessus, ApresUnBlocRefuseLeLoadSuivantEstServi) {
    Essai e(daisim::MagasinDemo());
    e.Executer(true, "b",
               {Charger({"0", "DAMIER", 3}), AttendreChargements(1), Charger({"2", "", 2}), AttendreChargements(2)});
    EXPECT_EQ(e.fin.code, 0) << e.fin.message;
    const auto charges = e.banc.De<daisim::RapportChargement>();
    ASSERT_EQ(charges.size(), 2u);
    EXPECT_FALSE(charges[0].reussi);
    EXPECT_NE(e.pages.find(plat::Cp437("Bloc refusé au DAI : plus de bloc")), std::string::npos) << e.pages;
    EXPECT_TRUE(charges[1].reussi) << charges[1].erreur;
    EXPECT_EQ(Recus(charges[1]), BlocsDuFichier(e.dossier / "00003"));
}

// Escape on kestran, or the cable pulled, while a compressed block crosses the line, at each
// origin: kestran reports nothing loaded, the DAI fails its load, and its next LOAD is served.
TEST(RapideEnProcessus, UnBlocCompresseAbandonneEnRouteNEstPasCharge) {
    std::vector<daisim::FichierDai> magasin = daisim::MagasinDemo();
    std::string programme;
    for (int i = 1; programme.size() < 4000; ++i)
        programme += std::to_string(10 * i) + " PRINT \"LIGNE \";" + std::to_string(i * 7 % 13) + ":GOTO " +
                     std::to_string(10 * (i % 9 + 1)) + "\r";
    const std::vector<uint8_t> bloc = daisim::Texte(programme);
    ASSERT_FALSE(lzdai::TrameSiPlusCourte(bloc, fdai::ChecksumDAI(bloc)).empty()) << "the block goes compressed";
    magasin.push_back({"LONG", 0, 5, {daisim::Texte("10 REM\r"), bloc}, false});
    const std::string ligneCompresse = plat::Cp437("pour " + std::to_string(bloc.size()) + " chargés");
    for (const char* lettre : {"b", "B", "a"}) {
        for (const bool echap : {true, false}) {
            SCOPED_TRACE(std::string(lettre) + (echap ? " Escape" : " câble débranché"));
            Essai e(magasin);
            // Once the block's frame is on the wire, with most of it still to cross.
            const Pas enRoute = {[echap](Banc& b, std::string& touche) {
                if (b.m.ligne.cable.size() < 200) return false;
                if (echap) {
                    touche = plat::kToucheEchap;
                } else {
                    b.m.ligne.cable.clear();
                    ++b.reprises;
                }
                return true;
            }};
            e.Executer(true, lettre,
                       {Charger({"0", "LONG", 2}), enRoute, AttendreChargements(1), Charger({"0", "DAMIER", 2}),
                        AttendreChargements(2)});
            EXPECT_EQ(e.fin.code, 0) << e.fin.message;
            const auto charges = e.banc.De<daisim::RapportChargement>();
            ASSERT_EQ(charges.size(), 2u);
            EXPECT_FALSE(charges[0].reussi);
            EXPECT_NE(e.pages.find(plat::Cp437(echap ? "Touche ESCAPE !" : "Liaison perdue : bloc abandonné")),
                      std::string::npos)
                << e.pages;
            EXPECT_EQ(e.pages.find(plat::Cp437("Fin de « LONG »")), std::string::npos) << e.pages;
            EXPECT_EQ(e.pages.find(ligneCompresse), std::string::npos) << e.pages;
            // The bar, as it stood while the frame crossed: some of the block loaded, not all.
            const std::string total = "/" + std::to_string(bloc.size()) + " octets";
            const size_t barre = e.pages.find(total);
            ASSERT_NE(barre, std::string::npos) << e.pages;
            const size_t debut = e.pages.find_last_not_of("0123456789", barre - 1) + 1;
            const long fait = std::stol(e.pages.substr(debut, barre - debut));
            EXPECT_GT(fait, 0) << e.pages;
            EXPECT_LT(fait, static_cast<long>(bloc.size()) / 2) << e.pages;
            EXPECT_TRUE(charges[1].reussi) << charges[1].erreur;
            EXPECT_EQ(Recus(charges[1]), BlocsDuFichier(e.dossier / "00002"));
        }
    }
}

}  // namespace
}  // namespace e2e
