// Capture throughput over a pseudo-terminal: kestran's main loop against a bare loop that does
// the same work per byte (wait, read one byte, one positional write). Not a test: run it by hand.
//   build/bench_capture [octets par passe] [passes]
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "host/console/session.h"
#include "platform/clavier_terminal.h"
#include "platform/horloge_reelle.h"
#include "platform/ligne_serie.h"
#include "tests/commun/fichiers.h"
#include "tests/platform/pty_test.h"

namespace {

using Horloge = std::chrono::steady_clock;
// Relative, so it falls in whatever folder main has made current; both loops write this one name
// in turn.
const char* const kCapture = "FICDAI.TXT";

std::vector<uint8_t> Donnees(size_t n) {
    std::vector<uint8_t> v(n);
    // The second term sets each run of 256 bytes apart: position 0 gives 0, position 256 gives 0 ^
    // 1 = 1, so bytes lost or shifted show in the comparison.
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>((i * 131) ^ (i >> 8));
    return v;
}

std::vector<uint8_t> LireCapture() { return essai::LireFichier(kCapture); }

// Sends the bytes from another thread and returns the seconds until the capture file holds them all.
double Chronometrer(const essai::Pty& serie, const std::vector<uint8_t>& octets) {
    const auto debut = Horloge::now();
    // A pseudo-terminal holds little unread data, so writing it all from this thread could block
    // before the timing loop starts.
    std::thread pair([&] { serie.Ecrire(octets); });
    std::error_code ec;
    // While the file does not exist, file_size returns the largest value, which is not below the
    // target: ec is what keeps the loop waiting then.
    while (std::filesystem::file_size(kCapture, ec) < octets.size() || ec) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (Horloge::now() - debut > std::chrono::seconds(120)) break;
    }
    // Read before the join, so that the end of the writing thread is not counted.
    const double secondes = std::chrono::duration<double>(Horloge::now() - debut).count();
    pair.join();
    return secondes;
}

// Raw mode: without it the terminal layer would echo, translate line ends and act on control
// bytes, all of which occur in the data.
void Brut(int fd) {
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
}

double PasseKestran(const std::vector<uint8_t>& octets) {
    // A full-size file left by the pass before would satisfy Chronometrer at its first look.
    std::filesystem::remove(kCapture);
    essai::Pty serie;
    essai::Pty terminal;
    const int clavierFd = ::open(terminal.nom.c_str(), O_RDWR | O_NOCTTY);
    Brut(clavierFd);
    plat::ClavierTerminal clavier(clavierFd, plat::SecondesMonotones);
    plat::LigneSerie ligne;
    if (!plat::OuvrirLigneSerie(ligne, serie.nom).empty()) return -1;
    plat::HorlogeReelle horloge;
    horloge.ligne = &ligne;
    horloge.clavier = &clavier;
    // The loop runs on its own thread with pointers to this function's locals, hence the wait
    // before the line and the descriptor are closed.
    auto fin = std::async(std::launch::async, [&] {
        return con::ExecuterKestran(plat::Pieces{&ligne, &horloge, &clavier, {}});
    });
    const double secondes = Chronometrer(serie, octets);
    // Escape arrives by the keyboard's terminal, not the serial line, once the time is taken; the
    // wait below counts on it to end the loop.
    terminal.Ecrire("\x1b");
    fin.wait();
    plat::FermerLigneSerie(ligne);
    ::close(clavierFd);
    return secondes;
}

double PasseBoucleNue(const std::vector<uint8_t>& octets) {
    std::filesystem::remove(kCapture);
    essai::Pty serie;
    const int fd = ::open(serie.nom.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    Brut(fd);
    const int capture = ::open(kCapture, O_RDWR | O_CREAT, 0644);
    std::thread lecteur([&] {
        // The position moves on after a successful write, so the file's size follows the bytes
        // captured; an empty read just polls again.
        for (size_t position = 0; position < octets.size();) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 1000);
            uint8_t octet = 0;
            if (::read(fd, &octet, 1) != 1) continue;
            if (::pwrite(capture, &octet, 1, static_cast<off_t>(position)) == 1) ++position;
        }
    });
    const double secondes = Chronometrer(serie, octets);
    lecteur.join();
    ::close(capture);
    ::close(fd);
    return secondes;
}

double Mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // Needs at least one value; 5 passes give the third smallest, 4 also the third, the upper of
    // the middle two.
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const size_t taille = argc > 1 ? std::stoul(argv[1]) : 256 * 1024;
    const int passes = argc > 2 ? std::stoi(argv[2]) : 5;
    // The process number keeps two simultaneous runs from sharing a capture file.
    const auto dossier = std::filesystem::temp_directory_path() / ("bench_capture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dossier);
    std::filesystem::current_path(dossier);

    const std::vector<uint8_t> octets = Donnees(taille);
    std::vector<double> kestran;
    std::vector<double> nue;
    size_t pertes = 0;
    for (int i = 0; i < passes; ++i) {
        kestran.push_back(taille / PasseKestran(octets));
        if (LireCapture() != octets) ++pertes;
        nue.push_back(taille / PasseBoucleNue(octets));
        if (LireCapture() != octets) ++pertes;
    }
    // Leaves the folder before deleting it, since it is the current one.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dossier);

    const double k = Mediane(kestran);
    const double n = Mediane(nue);
    std::printf("octets par passe : %zu, passes : %d\n", taille, passes);
    std::printf("kestran      : %10.0f octets/s (mediane)\n", k);
    std::printf("boucle nue   : %10.0f octets/s (mediane)\n", n);
    std::printf("rapport      : %.2f (objectif >= 0.80)\n", k / n);
    std::printf("passes avec perte ou alteration : %zu\n", pertes);
    // The ratio is only printed: the exit status depends on the passes, of either loop, whose
    // capture differed.
    return pertes == 0 ? 0 : 1;
}
