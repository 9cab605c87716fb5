// Waiting for a condition with a bound, instead of sleeping a fixed time.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace e2e {

// Polls `condition` every 100 ms; false once `secondes` passed without it.
inline bool AttendreQue(const std::function<bool()>& condition, double secondes = 20) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= fin) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

inline size_t Occurrences(const std::string& texte, const std::string& morceau) {
    size_t n = 0;
    for (size_t i = texte.find(morceau); i != std::string::npos; i = texte.find(morceau, i + 1))
        ++n;
    return n;
}

}  // namespace e2e
