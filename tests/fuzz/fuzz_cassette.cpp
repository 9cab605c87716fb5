// The tape decoder on arbitrary signals. The first byte chooses the sample rate and how the
// rest is read: as 8-bit samples, or as a square wave whose half-periods are the bytes (a form in
// which leaders, sync bits and bytes are easy to reach). Properties: no crash; every file found
// good is a cassette file whose type and checksums are right; a damaged one names a place inside
// what was read; times are in order and inside the recording.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "cassette/decodeur.h"
#include "cassette/fichier_dai.h"
#include "tests/fuzz/dossier_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const double frequences[] = {8000, 11025, 22050, 44100, 96000, 192000};
    const double frequence = frequences[(data[0] & 0x7F) % 6];
    const bool demiPeriodes = data[0] & 0x80;
    std::vector<float> e;
    float niveau = 0.5f;
    for (size_t i = 1; i < size; ++i) {
        if (!demiPeriodes) {
            e.push_back(static_cast<float>(static_cast<int8_t>(data[i])) / 128.0f);
            continue;
        }
        for (int k = 0; k < 1 + (data[i] & 0x3F); ++k)
            e.push_back(niveau);
        niveau = -niveau;
    }
    const double duree = static_cast<double>(e.size()) / frequence;
    double avant = 0;
    for (const cassette::FichierTrouve& f : cassette::DecoderTout(e, frequence)) {
        if (f.debut < avant - 1e-6 || f.fin < f.debut - 1e-6 || f.fin > duree + 1e-6)
            fuzz::Echec("instants hors d'ordre");
        avant = f.debut;
        if (f.Bon()) {
            const cassette::BlocsDAI b = cassette::LireBlocs(f.octets);
            if (!b.complet) fuzz::Echec("fichier bon sans ses trois blocs");
            if (f.octets[0] < cassette::kTypeBasic || f.octets[0] > cassette::kTypeTableau) fuzz::Echec("type faux");
            for (size_t k = 0; k < b.debut.size(); ++k) {
                const auto* bloc = f.octets.data() + b.debut[k];
                if (cassette::ChecksumDAI({bloc - 3, 2}) != bloc[-1] ||
                    cassette::ChecksumDAI({bloc, b.longueur[k]}) != bloc[b.longueur[k]])
                    fuzz::Echec("checksum faux dans un fichier bon");
            }
        } else if (f.octet > f.octets.size() || f.bloc < 0 || f.bloc > cassette::kBlocsParFichier) {
            fuzz::Echec("place du défaut hors de ce qui a été lu");
        }
        (void)cassette::TexteDefaut(f);
    }
    return 0;
}
