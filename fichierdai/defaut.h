// Why a DAI file, or a reading of one, is bad: one list for the tape, the store and the file
// service, each reason with its French text.
#pragma once

namespace fdai {

enum class Defaut {
    Aucun,
    FichierVide,       // not even the type byte
    TypeInconnu,       // a type byte the DAI does not write (tape only)
    ChecksumLongueur,  // the length bytes do not match their checksum
    LongueurNulle,     // a data block of length 0, which the DAI's loader takes for 65536
    BlocTronque,       // the file ends inside a block
    ChecksumBloc,      // the data do not match their checksum
    OctetsEnTrop,      // bytes after the last block that cannot start another
    SignalPerdu,       // the recording's signal broke off inside a file
    Tronque,           // the recording ends inside a file
    Douteux,           // checksums pass, but unclear bits and no second reading gave the same bytes
};

// "checksum du bloc erroné": the reason alone, for a caller that says where.
const char* TexteRaison(Defaut d);

}  // namespace fdai
