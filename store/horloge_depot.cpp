#include "store/horloge_depot.h"

#include <chrono>
#include <thread>

#include "platform/runtime.h"

namespace depot {

namespace {

struct HorlogeSimple : plat::Horloge {
    double HeureDuJour() override {
        const auto maintenant = std::chrono::system_clock::now().time_since_epoch();
        const double secondes = std::chrono::duration<double>(maintenant).count();
        const double pas = static_cast<long long>(secondes / plat::kDureePas) * plat::kDureePas;
        return pas - static_cast<long long>(pas / 86400.0) * 86400.0;
    }
    double Monotone() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // Nothing wakes a command-line mode early: no keyboard, no line.
    void Attendre(double secondes, bool) override {
        std::this_thread::sleep_for(std::chrono::duration<double>(secondes));
    }
};

}  // namespace

HorlogeEnPlace::HorlogeEnPlace() : precedente(plat::P().horloge) {
    static HorlogeSimple simple;
    if (!precedente) plat::P().horloge = &simple;
}

HorlogeEnPlace::~HorlogeEnPlace() { plat::P().horloge = precedente; }

}  // namespace depot
