// Sound captured as it comes, one channel at full scale +-1: the PC's line input through
// PortAudio (ALSA or PulseAudio, macOS, Windows), or a sound file played as if it were live, for
// tests. A build without PortAudio has the file one only.
#pragma once

#include <memory>
#include <span>
#include <string>

namespace plat {

class CaptureAudio {
public:
    virtual ~CaptureAudio() = default;
    // Empty once capturing, else why not, in French.
    virtual std::string Ouvrir() = 0;
    // The samples per second being captured (once open).
    virtual int Frequence() const = 0;
    // Up to `sortie.size()` samples; waits at most about 50 ms for them: how many (0: none came
    // yet), -1 at the end of a file or when the device failed.
    virtual long Lire(std::span<float> sortie) = 0;
    // Once Lire has given -1: the device went away (unplugged, taken by another program), not
    // the end of a file.
    virtual bool Perdue() const { return false; }
    virtual void Fermer() = 0;
};

// The line input: `peripherique` is a part of the device's name, empty for the default input;
// `frequence` the rate asked for. Null when this build has no live capture.
std::unique_ptr<CaptureAudio> CaptureEnDirect(const std::string& peripherique, int frequence);

// The first channel of a sound file, read a block at a time.
std::unique_ptr<CaptureAudio> CaptureDeFichier(const std::string& chemin);

}  // namespace plat
