// Live capture through PortAudio's blocking read, mono float samples.
#include <portaudio.h>

#include <algorithm>

#include "platform/audio_muet.h"
#include "platform/capture_audio.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRAN_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KESTRAN_ASAN 1
#endif
#ifdef KESTRAN_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {

namespace {

// ALSA's plugins, loaded by PortAudio, keep a few allocations for the life of the process: not
// ours to free, so the sanitizer's leak check is told to look away while PortAudio works.
struct HorsDuControleDesFuites {
#ifdef KESTRAN_ASAN
    __lsan::ScopedDisabler desactive;
#endif
};

constexpr long kTrames = 1024;   // frames per PortAudio buffer: 23 ms at 44.1 kHz
constexpr long kAttenteMs = 10;  // between looks while nothing has come
constexpr int kLooksMax = 5;

class CapturePortAudio : public CaptureAudio {
public:
    CapturePortAudio(std::string peripherique, int frequence) : nom(std::move(peripherique)), frequence(frequence) {}
    ~CapturePortAudio() override { Fermer(); }

    std::string Ouvrir() override {
        Muet muet;  // ALSA lists every card it cannot open on standard error
        [[maybe_unused]] HorsDuControleDesFuites fuites;
        if (Pa_Initialize() != paNoError) return "PortAudio ne démarre pas";
        initialise = true;
        PaDeviceIndex choisi = paNoDevice;
        if (nom.empty()) {
            choisi = Pa_GetDefaultInputDevice();
        } else {
            for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
                const PaDeviceInfo* d = Pa_GetDeviceInfo(i);
                if (d && d->maxInputChannels > 0 && std::string(d->name).find(nom) != std::string::npos) {
                    choisi = i;
                    break;
                }
            }
        }
        if (choisi == paNoDevice)
            return nom.empty() ? "aucune entrée son sur cette machine" : "aucune entrée son nommée « " + nom + " »";
        PaStreamParameters p{};
        p.device = choisi;
        p.channelCount = 1;
        p.sampleFormat = paFloat32;
        p.suggestedLatency = Pa_GetDeviceInfo(choisi)->defaultHighInputLatency;
        if (Pa_OpenStream(&flux, &p, nullptr, frequence, kTrames, paNoFlag, nullptr, nullptr) != paNoError) {
            flux = nullptr;
            return "l'entrée son refuse " + std::to_string(frequence) + " Hz en mono";
        }
        if (Pa_StartStream(flux) != paNoError) return "l'entrée son ne démarre pas";
        return {};
    }

    int Frequence() const override { return frequence; }
    // A live input has no end: -1 is always a failure.
    bool Perdue() const override { return true; }

    long Lire(std::span<float> sortie) override {
        if (!flux) return -1;
        for (int essai = 0; essai < kLooksMax; ++essai) {
            const long pret = Pa_GetStreamReadAvailable(flux);
            if (pret < 0) return -1;
            if (pret > 0) {
                const long n = std::min<long>(pret, static_cast<long>(sortie.size()));
                const PaError e = Pa_ReadStream(flux, sortie.data(), static_cast<unsigned long>(n));
                // An overflow lost samples, but the ones read are good: the decoder sees a gap.
                if (e != paNoError && e != paInputOverflowed) return -1;
                return n;
            }
            Pa_Sleep(kAttenteMs);
        }
        return 0;
    }

    void Fermer() override {
        Muet muet;
        [[maybe_unused]] HorsDuControleDesFuites fuites;
        if (flux) {
            Pa_StopStream(flux);
            Pa_CloseStream(flux);
            flux = nullptr;
        }
        if (initialise) Pa_Terminate();
        initialise = false;
    }

private:
    std::string nom;
    int frequence;
    bool initialise = false;
    PaStream* flux = nullptr;
};

}  // namespace

std::unique_ptr<CaptureAudio> CaptureEnDirect(const std::string& peripherique, int frequence) {
    return std::make_unique<CapturePortAudio>(peripherique, frequence);
}

}  // namespace plat
