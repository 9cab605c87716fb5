// The cable's own work: the adapter's latency timer on the DAI-to-PC direction, what it holds of
// the PC's bytes and drops with the PC's output, and the way daisim writes a duration.
#include "sim/cable.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "sim/secondes.h"

namespace {

using namespace daisim;

// What the PC's end of the cable has received so far.
std::vector<uint8_t> CotePc(int fd) {
    std::vector<uint8_t> lus;
    uint8_t t[256];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 50) > 0) {
        const ssize_t n = ::read(fd, t, sizeof t);
        if (n <= 0) break;
        lus.insert(lus.end(), t, t + n);
    }
    return lus;
}

struct CableBranche : ::testing::Test {
    Cable c;
    int pc = -1;
    void SetUp() override {
        ASSERT_EQ(Brancher(c), "");
        pc = ::open(c.pty.chemin.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(pc, 0);
    }
    void TearDown() override {
        ::close(pc);
        Retirer(c);
    }
};

TEST_F(CableBranche, SansLatenceChaqueOctetPartAussitot) {
    Transmettre(c, {0x41}, 0);
    Ecouler(c, 0);
    EXPECT_EQ(CotePc(pc), (std::vector<uint8_t>{0x41}));
    EXPECT_EQ(ProchaineEcheance(c, 0), -1);
}

// Held until the timer has run from the first held byte, or until a packet's worth waits.
TEST_F(CableBranche, LaMinuterieRetientLesOctetsJusquASonTermeOuUnPaquet) {
    c.latence = Ms(16);
    Transmettre(c, {0x06}, Ms(100));
    Ecouler(c, Ms(100));
    Transmettre(c, {0x07}, Ms(110));
    Ecouler(c, Ms(115));
    EXPECT_TRUE(CotePc(pc).empty()) << "held by the adapter";
    EXPECT_EQ(ProchaineEcheance(c, Ms(115)), Ms(1));
    Ecouler(c, Ms(116));
    EXPECT_EQ(CotePc(pc), (std::vector<uint8_t>{0x06, 0x07}));

    Transmettre(c, std::vector<uint8_t>(kPaquetAdaptateur + 3, 0x55), Ms(200));
    Ecouler(c, Ms(200));
    EXPECT_EQ(CotePc(pc).size(), kPaquetAdaptateur) << "a full packet goes at once";
    Ecouler(c, Ms(216));
    EXPECT_EQ(CotePc(pc).size(), 3u);
}

// More than the pty's own read buffer (4 KB), which the PC's flush cannot reach: all of it is
// the adapter's, and goes with the flush; what the PC writes after it is kept.
TEST_F(CableBranche, LaSortieVideeParLePcQuitteLAdaptateur) {
    const std::vector<uint8_t> bloc(10000, 0x5A);
    ASSERT_EQ(::write(pc, bloc.data(), bloc.size()), static_cast<ssize_t>(bloc.size()));
    for (int i = 0; i < 200 && c.versDai.size() < bloc.size(); ++i) {
        pollfd p{c.pty.maitre, POLLIN, 0};
        ::poll(&p, 1, 10);
        Recueillir(c);
    }
    ASSERT_EQ(c.versDai.size(), bloc.size());

    ASSERT_EQ(::tcflush(pc, TCOFLUSH), 0);
    ASSERT_EQ(::write(pc, "\x06", 1), 1);
    for (int i = 0; i < 200 && c.versDai.size() != 1; ++i) {
        pollfd p{c.pty.maitre, POLLIN, 0};
        ::poll(&p, 1, 10);
        Recueillir(c);
    }
    EXPECT_EQ(c.videsDuPc, 1);
    EXPECT_EQ(std::vector<uint8_t>(c.versDai.begin(), c.versDai.end()), (std::vector<uint8_t>{0x06}));
}

TEST(Secondes, CommeOnLesEcrit) {
    const std::vector<std::pair<double, std::string>> cas = {{3, "3 s"},   {0.5, "0,5 s"}, {1.25, "1,25 s"},
                                                             {60, "60 s"}, {0, "0 s"},     {0.001, "0,001 s"}};
    for (const auto& [valeur, attendu] : cas)
        EXPECT_EQ(FormeSecondes(valeur), attendu) << valeur;
}

}  // namespace
