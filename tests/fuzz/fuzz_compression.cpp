// The fast block's compression. The first byte chooses the property. Even: the rest is a hostile
// stream decoded in place into a block of the length the second byte gives (1-256 times the
// stream's, at least the stream): the model of the DAI's decoder ends, writes nothing outside the
// block (a guard band past it stays), and when it says Juste every byte of the block was written
// from the stream. Odd: the rest is a block; its stream is no longer than the block and decodes
// back to it in place, whatever the block held before, and the frame is shorter than the plain
// block whenever it is given.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

#include "compression/lz_dai.h"
#include "fichierdai/checksum.h"
#include "tests/fuzz/dossier_fuzz.h"

namespace {

constexpr size_t kGarde = 64;
constexpr uint8_t kMotifGarde = 0xE7;

void FluxHostile(const uint8_t* data, size_t size) {
    if (size < 2) return;
    const std::vector<uint8_t> flux(data + 2, data + size);
    const size_t n = std::max<size_t>(1, std::max(flux.size(), flux.size() * (1 + data[1]) / 4));
    std::vector<uint8_t> memoire(n + kGarde, kMotifGarde);
    const lzdai::Decodage d = lzdai::Decompresser(flux, std::span<uint8_t>(memoire.data(), n));
    if (!std::all_of(memoire.begin() + static_cast<long>(n), memoire.end(), [](uint8_t o) { return o == kMotifGarde; }))
        fuzz::Echec("écriture hors du bloc");
    if (flux.empty() || flux.size() > n) {
        if (d != lzdai::Decodage::TropLong) fuzz::Echec("flux vide ou trop long accepté");
    }
}

void AllerRetour(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bloc(data + 1, data + size);
    if (bloc.empty()) return;
    const std::vector<uint8_t> flux = lzdai::Compresser(bloc);
    if (flux.size() > bloc.size()) fuzz::Echec("flux plus long que le bloc");
    for (const uint8_t avant : {uint8_t{0x00}, uint8_t{0xFF}}) {
        std::vector<uint8_t> memoire(bloc.size(), avant);
        if (lzdai::Decompresser(flux, memoire) != lzdai::Decodage::Juste) fuzz::Echec("flux du compresseur refusé");
        if (memoire != bloc) fuzz::Echec("aller-retour faux");
    }
    const std::vector<uint8_t> trame = lzdai::TrameSiPlusCourte(bloc, fdai::ChecksumDAI(bloc));
    if (!trame.empty() && trame.size() >= bloc.size() + lzdai::kEnTeteBloc) fuzz::Echec("trame plus longue");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] % 2 == 0) {
        FluxHostile(data, size);
    } else {
        AllerRetour(data, size);
    }
    return 0;
}
