// The file service fed an arbitrary byte stream from the DAI side through the in-memory UART,
// with an arbitrary catalogue and data files. Properties: no crash; the service ends, by
// returning or by its stop notice, once the stream is used up: there the keyboard gives Escape,
// as the operator of a DAI that went silent would; a wait that ignores it fails the run.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "catalogue/toc.h"
#include "host/console/ecrans.h"
#include "host/fileservice/acces_fic.h"
#include "host/fileservice/gerer_fichiers.h"
#include "host/link/primitives.h"
#include "platform/doubles/doubles.h"
#include "platform/runtime.h"
#include "tests/fuzz/dossier_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EntrerDossierPrive();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    fuzz::Ecrire(cat::kFichierTOC,
                 fdp.ConsumeBytes<uint8_t>(fdp.ConsumeIntegralInRange<size_t>(0, 5 * cat::kLongueurEnregTOC)));
    for (int i = 1; i <= 3; ++i) {
        char nom[6];
        std::snprintf(nom, sizeof nom, "%05d", i);
        std::remove(nom);
        if (fdp.ConsumeBool()) fuzz::Ecrire(nom, fdp.ConsumeBytes<uint8_t>(fdp.ConsumeIntegralInRange<size_t>(0, 600)));
    }
    const fuzz::Octets flux = fdp.ConsumeRemainingBytes<uint8_t>();

    plat::Doubles& d = plat::InstallerDoubles();
    d.uart.arrivee.assign(flux.begin(), flux.end());
    // Far more steps than the stream can need: beyond them a wait has ignored the Escape.
    d.uart.limiteEtat = 200'000 + 200 * static_cast<long>(flux.size());
    d.uart.finDuFlux = true;
    dai::InitialiserPorts();
    con::PageTravail();
    fic::AccesFic(fic::ModeAcces::Remise);
    try {
        fic::GererFichiers();
    } catch (const plat::FinProgramme&) {
        // A stop notice: the end the service gives to what it must not go on from.
    } catch (const std::runtime_error& e) {
        fuzz::Echec(std::string("attente sans fin après la fin du flux : ") + e.what());
    }
    // The transfer state outlives the service; the next input starts afresh (and no descriptor leaks).
    fic::AccesFic(fic::ModeAcces::Remise);
    return 0;
}
