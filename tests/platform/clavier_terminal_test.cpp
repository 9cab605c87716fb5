/*
 * Feeds raw bytes to the keyboard reader through a pipe and checks which keys come out and when.
 * The clock is a plain number moved by the tests, so the delay of a lone escape is checked without
 * sleeping.
 */
#include "platform/clavier_terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/runtime.h"

namespace {

// The terminal's input as a pipe, and a steady clock that the test moves.
struct ClavierSurTube : ::testing::Test {
    int tube[2] = {-1, -1};
    double maintenant = 100.0;
    std::unique_ptr<plat::ClavierTerminal> clavier;
    void SetUp() override {
        ASSERT_EQ(::pipe(tube), 0);
        // The lambda reads the fixture's field at each call, so adding to maintenant is enough to
        // make time pass for the reader.
        clavier = std::make_unique<plat::ClavierTerminal>(tube[0], [this] { return maintenant; });
    }
    void TearDown() override {
        for (int fd : tube) {
            if (fd >= 0) ::close(fd);
        }
    }
    void Taper(const std::string& octets) {
        ASSERT_EQ(::write(tube[1], octets.data(), octets.size()), static_cast<ssize_t>(octets.size()));
    }
};

TEST_F(ClavierSurTube, EchapSeulRenduApresSonDelaiEtLesSequencesAussitot) {
    Taper("a\x1bOQ");
    EXPECT_EQ(clavier->Lire(), "a");
    EXPECT_EQ(clavier->Lire(), plat::ToucheFonction(2));
    EXPECT_EQ(clavier->Lire(), std::nullopt);
    EXPECT_LT(clavier->DelaiRestant(), 0) << "nothing pending";

    Taper("\x1b");
    EXPECT_EQ(clavier->Lire(), std::nullopt);
    EXPECT_NEAR(clavier->DelaiRestant(), 0.050, 1e-9) << "how long a wait may sleep before giving it";
    // At 49 ms the escape is still held back, since a sequence could follow; one more millisecond
    // reaches the 50 ms limit.
    maintenant += 0.049;
    EXPECT_EQ(clavier->Lire(), std::nullopt);
    maintenant += 0.001;
    EXPECT_EQ(clavier->Lire(), plat::kToucheEchap);
}

TEST_F(ClavierSurTube, UnTerminalFermeTermineLeProgramme) {
    ::close(tube[1]);
    // Marks the end as closed, so that TearDown does not close the same descriptor number twice.
    tube[1] = -1;
    EXPECT_THROW(clavier->Lire(), plat::FinProgramme);
}

}  // namespace
