// Keys as the programs see them: "" for no key, one character, or "\0" followed by the scan
// code for keys without a character (function keys, arrows). Escape is the one-character 27.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

inline constexpr char kEchap = 27;

// Scan codes of the keys without a character.
enum class Scan : uint8_t {
    F1 = 59,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    Haut = 72,
    Gauche = 75,
    Droite = 77,
    Bas = 80,
    Origine = 71,
    Fin = 79,
    PageHaut = 73,
    PageBas = 81,
    Inser = 82,
    Suppr = 83,
};

inline std::string ToucheEtendue(Scan s) { return std::string(1, '\0') + static_cast<char>(s); }
inline std::string ToucheFonction(int n) { return ToucheEtendue(static_cast<Scan>(58 + n)); }
inline const std::string kToucheEchap(1, kEchap);

// 1 to 10 for F1 to F10, else 0.
inline int NumeroToucheFonction(const std::string& t) {
    if (t.size() != 2 || t[0] != '\0') return 0;
    const int scan = static_cast<uint8_t>(t[1]);
    return (scan >= 59 && scan <= 68) ? scan - 58 : 0;
}

struct SourceClavier {
    virtual ~SourceClavier() = default;
    // The next decoded key, without waiting; nothing when no key is waiting.
    virtual std::optional<std::string> Lire() = 0;
    // Descriptor to wait on for key presses, or -1.
    virtual int Descripteur() const { return -1; }
};

}  // namespace plat
