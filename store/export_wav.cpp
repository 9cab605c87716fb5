// A data file written as the signal a DAI's ROM reads from tape, 16-bit mono, produced and
// written a block at a time, in the sound format the output's name asks for (WAV by default).
#include <cerrno>

#include "cassette/encodeur.h"
#include "platform/audio.h"
#include "store/enregistrements.h"

namespace depot {

namespace {

// Loud enough for a DAI's input without clipping a sound card's output.
constexpr float kAmplitude = 0.7f;
constexpr size_t kBloc = 8192;

}  // namespace

int EcrireEnregistrement(const std::vector<uint8_t>& octets, const std::string& sortie, const OptionsExport& options,
                         int64_t& trames) {
    trames = 0;
    plat::EcritureAudio w;
    plat::FormatSon format = plat::FormatSon::Wav;
    if (!plat::FormatPourNom(sortie, format)) return EINVAL;
    if (int err = plat::CreerAudio(w, sortie, format, options.frequence, 1, plat::Profondeur::S16)) return err;
    cassette::Rendu rendu(options.frequence, options.inverse, kAmplitude);
    std::vector<float> echantillons;
    int err = 0;
    auto vider = [&](size_t au_moins) {
        if (err || echantillons.size() < au_moins) return;
        err = plat::EcrireAudio(w, echantillons.data(), static_cast<long>(echantillons.size()));
        trames += static_cast<int64_t>(echantillons.size());
        echantillons.clear();
    };
    cassette::EncoderSignal(octets, [&](cassette::Niveau n, double cycles) {
        rendu.Ajouter(n, cycles, echantillons);
        vider(kBloc);
    });
    rendu.Finir(echantillons);
    vider(1);
    if (err == 0) err = plat::FermerWav(w);
    if (err) plat::AbandonnerWav(w);
    return err;
}

}  // namespace depot
