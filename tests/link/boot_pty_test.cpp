// One boot over a real pseudo-terminal with the real clock: the pacing that the DAI's BASIC
// needs must survive a real line, not only the fake clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "host/link/boot.h"
#include "platform/doubles/doubles.h"
#include "platform/runtime.h"

namespace {

double Secondes(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}
double Maintenant() { return Secondes(std::chrono::steady_clock::now()); }

// The PC's end of the line: registers over the pty's slave side; notes when each byte left.
struct UartPty : plat::Uart {
    // The line's slave end; the test opens and closes it, this class only borrows it.
    int fd;
    std::vector<double> instants;
    explicit UartPty(int f) : fd(f) {}
    uint8_t Lire(int registre) override {
        // The transmitter always reads as empty, so a sender polling this register is never held
        // back. The received bit comes from a poll with zero timeout, which looks without
        // consuming the byte.
        if (registre == plat::kRegEtatLigne) {
            pollfd p{fd, POLLIN, 0};
            const bool recu = poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
            return static_cast<uint8_t>(plat::kLsrEmetteurVide | (recu ? plat::kLsrOctetRecu : 0));
        }
        uint8_t octet = 0;
        if (registre == plat::kRegDonnees && read(fd, &octet, 1) != 1) return 0;
        return octet;
    }
    void Ecrire(int registre, uint8_t valeur) override {
        if (registre != plat::kRegDonnees) return;
        // One instant per data byte, taken just before the write, so instants[i] belongs to byte i
        // of the stream. Writes to other registers return earlier and cannot shift that index.
        instants.push_back(Maintenant());
        EXPECT_EQ(write(fd, &valeur, 1), 1);
    }
    int Descripteur() const override { return fd; }
};

struct HorlogeReelle : plat::Horloge {
    int fdLigne;
    explicit HorlogeReelle(int fd) : fdLigne(fd) {}
    double HeureDuJour() override {
        const double s = std::fmod(
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(), 86400.0);
        // Rounded down to a multiple of kDureePas, so the time of day advances in steps as a tick
        // clock does, while Monotone stays fine-grained.
        return std::floor(s / plat::kDureePas) * plat::kDureePas;
    }
    double Monotone() override { return Maintenant(); }
    void Attendre(double secondes, bool reveilLigne) override {
        pollfd p{fdLigne, POLLIN, 0};
        // Rounding up keeps a wait of 0.2 ms from becoming a zero timeout. With no descriptor to
        // watch, poll is a plain sleep.
        poll(&p, reveilLigne ? 1 : 0, static_cast<int>(std::ceil(secondes * 1000)));
    }
};

// The DAI's end: answers 16 after the boot line's CR and after the 48th first-stage byte, and
// keeps everything it reads.
std::vector<uint8_t> FauxDAI(int fd, size_t attendus) {
    std::vector<uint8_t> recus;
    // If bytes go missing, this limit ends the loop so that the join returns and the comparison
    // fails; the 100 ms poll lets it be rechecked.
    const double limite = Maintenant() + 60.0;
    size_t finLigne = 0;
    while (recus.size() < attendus && Maintenant() < limite) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) != 1) continue;
        uint8_t tampon[512];
        const ssize_t n = read(fd, tampon, sizeof tampon);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            recus.push_back(tampon[i]);
            const uint8_t signal[] = {0x41, 0x00, 16};
            // A nonzero finLigne also marks the line as finished, so a 0x0D among the loader's
            // bytes sends no second signal. With a 95-byte line, the next signal goes out at byte
            // 143.
            if (finLigne == 0 && tampon[i] == '\r') {
                finLigne = recus.size();
                EXPECT_EQ(write(fd, signal, sizeof signal), 3);
            } else if (finLigne != 0 && recus.size() == finLigne + 48) {
                EXPECT_EQ(write(fd, signal + 2, 1), 1);
            }
        }
    }
    return recus;
}

TEST(BootPty, AmorcageSurUnVraiTerminalAvecLHorlogeReelle) {
    int maitre = -1, esclave = -1;
    if (openpty(&maitre, &esclave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminal";
    termios brut{};
    ASSERT_EQ(tcgetattr(esclave, &brut), 0);
    // Without raw mode the terminal would hold input until a line end, echo it, and expand each
    // 0x0A sent into 0x0D 0x0A.
    cfmakeraw(&brut);
    ASSERT_EQ(tcsetattr(esclave, TCSANOW, &brut), 0);
    fcntl(esclave, F_SETFL, fcntl(esclave, F_GETFL) | O_NONBLOCK);

    plat::Plateforme& p = plat::ReinitialiserPlateforme();
    UartPty uart(esclave);
    HorlogeReelle horloge(esclave);
    plat::FakeClavier clavier;
    p.uart = &uart;
    p.horloge = &horloge;
    p.clavier = &clavier;

    const std::string ligne = dai::LigneBoot(748, "760");
    std::vector<uint8_t> recus;
    // 312 is 48 first-stage bytes, 2 length bytes and 262 second-stage bytes. A thread is needed
    // because EnvoyerBoot waits for answers while it sends.
    std::thread dai([&] { recus = FauxDAI(maitre, ligne.size() + 312); });
    dai::EnvoyerBoot(748, "760", dai::kChargeur02EC);
    dai.join();
    // The platform points at objects on this stack, so it is reset before they go.
    plat::ReinitialiserPlateforme();
    close(esclave);
    close(maitre);

    std::vector<uint8_t> attendu(ligne.begin(), ligne.end());
    attendu.insert(attendu.end(), dai::kChargeur02EC.begin(), dai::kChargeur02EC.begin() + 48);
    // The second stage's length, low byte first: 6 + 1 * 256 = 262.
    attendu.insert(attendu.end(), {6, 1});
    attendu.insert(attendu.end(), dai::kChargeur02EC.begin() + 48, dai::kChargeur02EC.end());
    ASSERT_EQ(recus, attendu);

    ASSERT_EQ(uart.instants.size(), attendu.size());
    for (size_t i = 1; i < ligne.size(); ++i)
        EXPECT_GE(uart.instants[i] - uart.instants[i - 1], 0.040) << "boot-line character " << i;
    // Starts at the second byte of the stage: the gap before the first includes the wait for the
    // 16. Only minimum gaps are checked, since a busy machine may stretch them.
    for (size_t i = ligne.size() + 1; i < ligne.size() + 48; ++i)
        EXPECT_GE(uart.instants[i] - uart.instants[i - 1], 0.080) << "first-stage byte " << i - ligne.size();
}

}  // namespace
