// kestran --trace against the simulated DAI: one load by name, as the trace file tells it.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/systeme.h"
#include "tests/e2e/verifications.h"

namespace e2e {
namespace {

struct OctetTrace {
    std::string sens;
    int valeur;
    std::string signification;  // the start of the meaning given; "" checks none
    // The meaning stays out of equality, because expected bytes hold only its beginning; the test
    // checks it separately as a prefix.
    bool operator==(const OctetTrace& o) const { return sens == o.sens && valeur == o.valeur; }
};

// A line reads time, direction, hex value, meaning: "120 PC->DAI 50 'P'" gives {"PC->DAI", 80,
// "'P'"}, the time being dropped. Blank lines and those starting with # are passed over; a line
// without a hex value makes std::stoi throw.
std::vector<OctetTrace> LireTrace(const std::string& texte) {
    std::vector<OctetTrace> octets;
    std::istringstream lignes(texte);
    for (std::string ligne; std::getline(lignes, ligne);) {
        if (ligne.empty() || ligne[0] == '#') continue;
        std::istringstream champs(ligne);
        long ms = 0;
        std::string sens, hexa, signification;
        champs >> ms >> sens >> hexa;
        std::getline(champs, signification);
        if (!signification.empty() && signification[0] == ' ') signification.erase(0, 1);
        octets.push_back({sens, std::stoi(hexa, nullptr, 16), signification});
    }
    return octets;
}

TEST(TraceE2e, UnChargementLaisseChaqueOctetDansLOrdreAvecSonSens) {
    Systeme s;
    s.optionsKestran = {"--trace", "trace.txt"};
    if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;
    ASSERT_EQ(s.ServirApresBoot(), "");
    s.Commande("load 0 BONJOUR");  // its first block, the program text
    const auto c = s.Attendre("chargement", 20);
    ASSERT_TRUE(c);
    ASSERT_TRUE((*c)["reussi"].b) << (*c)["erreur"].s;
    s.Touche("Escape");  // out of the service
    ASSERT_TRUE(AttendreTexte(s.tmux, "Affectation des touches", 30));
    s.Touche("Escape");
    // The trace is read only after kestran has ended, so its last bytes are in the file.
    ASSERT_EQ(s.FinKestran(30), 0);

    // The data block as it lies in the data file: after the type byte and the name block.
    const std::string donnees = s.Lire("00001");
    // The cast keeps bytes from 0x80 up positive where char is signed.
    auto longueur = [&](size_t p) {
        return static_cast<uint8_t>(donnees[p]) * 256u + static_cast<uint8_t>(donnees[p + 1]);
    };
    // A 7-byte leading block puts `tete` at 1 + 3 + 7 + 1 = 12; `finBloc` is one past the data
    // block's closing byte.
    const size_t tete = 1 + 3 + longueur(1) + 1;
    const size_t finBloc = tete + 3 + longueur(tete) + 1;
    std::vector<OctetTrace> attendu;
    auto dai = [&](std::initializer_list<int> octets, const char* texte = "") {
        for (int o : octets)
            attendu.push_back({"DAI->PC", o, texte});
    };
    auto pc = [&](std::initializer_list<int> octets, const char* texte = "") {
        for (int o : octets)
            attendu.push_back({"PC->DAI", o, texte});
    };
    // Each of the three dialogues expected below opens with this exchange and ends with `fermer`.
    auto ouvrir = [&](int code, const char* nom) {
        dai({5}, "ENQ");
        pc({6}, "ACK");
        dai({14}, "SO");
        dai({code}, nom);
    };
    auto fermer = [&] {
        dai({15}, "SI");
        pc({6}, "ACK");
    };
    ouvrir(1, "LOAD");
    dai({'0'}, "type");
    dai({7}, "longueur du nom");
    for (char n : std::string("BONJOUR"))
        dai({n}, "nom");
    fermer();
    ouvrir(2, "RBLK");
    pc({6}, "ACK");
    // The DAI sends an ACK before each byte, and the PC answers with the block exactly as stored,
    // length and closing byte included; no meaning is checked for those bytes.
    for (size_t i = tete; i < finBloc; ++i) {
        dai({6}, "ACK");
        pc({static_cast<uint8_t>(donnees[i])});
    }
    fermer();
    ouvrir(4, "EOT");
    fermer();

    // The boot went through the trace first; the load is its end.
    const std::vector<OctetTrace> trace = LireTrace(s.Lire("trace.txt"));
    // Guards the subtraction below, which would otherwise step before the start of the trace.
    ASSERT_GE(trace.size(), attendu.size());
    // The tail is aligned on the last byte, so anything recorded after the final ACK would shift
    // it and fail the comparison.
    const std::vector<OctetTrace> fin(trace.end() - static_cast<long>(attendu.size()), trace.end());
    for (size_t i = 0; i < attendu.size(); ++i) {
        EXPECT_EQ(fin[i], attendu[i]) << "octet " << i << " : " << fin[i].sens << " " << fin[i].valeur << ", attendu "
                                      << attendu[i].sens << " " << attendu[i].valeur;
        EXPECT_EQ(fin[i].signification.rfind(attendu[i].signification, 0), 0u)
            << "octet " << i << " : « " << fin[i].signification << " »";
    }
}

}  // namespace
}  // namespace e2e
