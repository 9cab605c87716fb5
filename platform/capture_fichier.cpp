/*
 * Plays a sound file through the live capture interface, keeping only the first channel of each
 * frame. Opening must succeed before anything is read; each read then fetches a block of
 * interleaved frames into a reused buffer and picks one sample per frame.
 */
#include <vector>

#include "platform/audio.h"
#include "platform/capture_audio.h"

namespace plat {

namespace {

class CaptureFichier : public CaptureAudio {
public:
    explicit CaptureFichier(std::string chemin) : chemin(std::move(chemin)) {}
    ~CaptureFichier() override { Fermer(); }
    std::string Ouvrir() override {
        int systeme = 0;
        std::string e = OuvrirLectureAudio(audio, chemin, systeme);
        ouvert = e.empty();
        return e;
    }
    int Frequence() const override { return audio.frequence; }
    long Lire(std::span<float> sortie) override {
        if (!ouvert) return -1;
        // Room for every channel, though one is kept: 1024 samples asked of a stereo file need
        // 2048 floats.
        trames.resize(sortie.size() * static_cast<size_t>(audio.canaux));
        const long n = LireAudio(audio, trames.data(), static_cast<long>(sortie.size()));
        // The end of the file and a read error both become -1, since 0 would mean that nothing has
        // come yet.
        if (n <= 0) return -1;
        for (long i = 0; i < n; ++i)
            sortie[static_cast<size_t>(i)] = trames[static_cast<size_t>(i * audio.canaux)];
        return n;
    }
    void Fermer() override {
        // Guarded so that the destructor can follow an explicit close.
        if (ouvert) FermerAudio(audio);
        ouvert = false;
    }

private:
    std::string chemin;
    LectureAudio audio;
    bool ouvert = false;
    std::vector<float> trames;
};

}  // namespace

std::unique_ptr<CaptureAudio> CaptureDeFichier(const std::string& chemin) {
    return std::make_unique<CaptureFichier>(chemin);
}

}  // namespace plat
