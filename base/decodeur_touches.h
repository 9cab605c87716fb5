// Turns the bytes a terminal sends for key presses into the keys the programs read (see
// clavier.h): escape sequences of the F-keys, arrows and editing keys in the xterm, vt/rxvt and
// Linux-console forms, UTF-8 letters as code page 437, Backspace and Enter as on the PC.
// It does no I/O and reads no clock: bytes come in through Ajouter, elapsed time through Ecoule,
// so a lone Escape is told apart from the start of a sequence by time alone.
#pragma once

#include <functional>
#include <string>

namespace plat {

// How long a lone Escape waits for the rest of a sequence.
inline constexpr int kDelaiEchapMs = 50;

class DecodeurTouches {
public:
    explicit DecodeurTouches(std::function<void(const std::string&)> surTouche);

    void Ajouter(char octet);
    // `ms` milliseconds passed with no byte; a pending Escape is given once kDelaiEchapMs passed.
    void Ecoule(int ms);
    bool EnAttente() const { return !enCours_.empty(); }
    // Milliseconds left before the pending bytes are given up on (0 when nothing is pending).
    int RestantMs() const;

private:
    void Analyser();
    void Emettre(const std::string& touche) { surTouche_(touche); }
    void Simple(unsigned char c);
    bool Csi();
    bool Ss3();
    bool Utf8();

    std::function<void(const std::string&)> surTouche_;
    std::string enCours_;
    int ecouleMs_ = 0;
};

}  // namespace plat
