// Sound files on Windows, where there is no libsndfile: WAV only, read and written here. Reads
// 8-bit (unsigned), 16, 24 and 32-bit PCM and 32-bit float, plain or WAVE_FORMAT_EXTENSIBLE, as
// interleaved float frames at full scale +-1; writes the same depths.
#include <io.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/fichier.h"
#include "platform/win32.h"

namespace plat {

namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatFlottant = 3;
constexpr int kFormatEtendu = 0xFFFE;

// State of an open file, held behind LectureAudio's untyped pointer. LireEntete fills the format
// fields and the bounds of the samples; reads and seeks then move only the position.
struct Wav {
    Fichier f;
    int format = 0;
    int bits = 0;
    int bloc = 0;  // bytes per frame
    int canaux = 0;
    int frequence = 0;
    // Offset of the first sample byte in the file; the size beside it counts sample bytes from
    // there.
    int64_t debut = 0;
    int64_t taille = 0;
    int64_t position = 0;  // bytes of samples read so far
};

// Little-endian, whatever the machine: bytes 10 27 00 00 give 0x2710, 10000. The top byte is cast
// because shifting it as an int could reach the sign bit.
uint32_t Mot32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Mot16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Poser32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Poser16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
}

// The fmt and data chunks, found among the others; "" or why the file is not a WAV we read.
std::string LireEntete(Wav& w) {
    uint8_t riff[12];
    if (LireA(w.f, 0, riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return "format audio non reconnu";
    const int64_t fin = TailleFichier(w.f);
    bool fmt = false;
    // Walks the chunks from just after the 12-byte RIFF header, while a whole 8-byte chunk header
    // still fits.
    for (int64_t pos = 12; pos + 8 <= fin;) {
        uint8_t entete[8];
        if (LireA(w.f, pos, entete, 8) != 8) break;
        // Kept in 64 bits so that a size near 4 GB cannot overflow the position.
        const int64_t taille = Mot32(entete + 4);
        if (std::memcmp(entete, "fmt ", 4) == 0) {
            uint8_t f[40] = {};
            // Reads at most 40 bytes, enough for the extensible form; the 16 bytes common to all
            // forms are required.
            if (taille < 16 || LireA(w.f, pos + 8, f, static_cast<size_t>(std::min<int64_t>(taille, 40))) < 16)
                return "fichier audio mal formé";
            w.format = Mot16(f);
            w.canaux = Mot16(f + 2);
            w.frequence = static_cast<int>(Mot32(f + 4));
            w.bloc = Mot16(f + 12);
            w.bits = Mot16(f + 14);
            // The extensible form keeps the real format code in the first two bytes of its
            // subformat field, at offset 24. A shorter chunk leaves the code as it is, and the
            // test on the data chunk refuses it.
            if (w.format == kFormatEtendu && taille >= 40) w.format = Mot16(f + 24);
            fmt = true;
        } else if (std::memcmp(entete, "data", 4) == 0) {
            // The samples cannot be interpreted without the format, so fmt has to come before
            // data.
            if (!fmt) return "fichier audio mal formé";
            w.debut = pos + 8;
            // The declared size is cut to what the file holds, so a truncated recording is still
            // readable up to its end.
            w.taille = std::min(taille, fin - w.debut);
            const bool pcm = w.format == kFormatPcm && (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32);
            const bool flottant = w.format == kFormatFlottant && w.bits == 32;
            if (!pcm && !flottant) return "codage audio non pris en charge";
            // Frames must be packed without padding: 2 channels of 24 bits need 6 bytes. This also
            // guarantees a nonzero frame size for the divisions in the reading functions.
            if (w.canaux <= 0 || w.bloc != w.canaux * w.bits / 8) return "fichier audio mal formé";
            return {};
        }
        // Chunks start on even offsets: one of 5 bytes takes 8 + 5 + 1 = 14.
        pos += 8 + taille + (taille & 1);
    }
    return "fichier audio mal formé";
}

// Expects a format LireEntete accepted, with all of the sample's bytes present.
float Echantillon(const Wav& w, const uint8_t* p) {
    switch (w.bits) {
        // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives about
        // 0.992.
        case 8: return (p[0] - 128) / 128.0f;
        case 16: return static_cast<int16_t>(Mot16(p)) / 32768.0f;
        case 24:
            // The three bytes go in the top of a 32-bit word so that the sign bit lands in place:
            // 00 00 40 becomes 0x40000000, which is 0.5.
            return static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) /
                   2147483648.0f;
        default:
            if (w.format == kFormatFlottant) {
                float v = 0;
                const uint32_t m = Mot32(p);
                // Copies the bits as they are; a conversion would turn the bit pattern into a
                // number. Float samples are not clamped on reading.
                std::memcpy(&v, &m, 4);
                return v;
            }
            return static_cast<int32_t>(Mot32(p)) / 2147483648.0f;
    }
}

}  // namespace

bool ExtensionAudio(const std::string& chemin) {
    // Windows paths may use either separator, so the last of both bounds the file name.
    const size_t barre = chemin.find_last_of("/\\");
    const size_t point = chemin.find_last_of('.');
    if (point == std::string::npos || (barre != std::string::npos && point < barre)) return false;
    std::string ext = chemin.substr(point + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "wav" || ext == "wave";
}

std::string OuvrirLectureAudio(LectureAudio& l, const std::string& chemin, int& errnoSysteme) {
    errnoSysteme = 0;
    l = {};
    auto w = std::make_unique<Wav>();
    const int err = OuvrirRegulier(w->f, chemin, INT64_MAX);
    if (err == kPasRegulier) return "ce n'est pas un fichier ordinaire";
    if (err) {
        errnoSysteme = err;
        return "lecture impossible";
    }
    if (TailleFichier(w->f) == 0) {
        FermerFichier(w->f);
        return "fichier vide";
    }
    if (std::string e = LireEntete(*w); !e.empty()) {
        FermerFichier(w->f);
        return e;
    }
    // A copy of the descriptor only: FermerAudio closes through the Wav, which owns the file.
    l.fd = w->f.fd;
    l.frequence = w->frequence;
    l.canaux = w->canaux;
    // Whole frames only: 1003 bytes at 4 bytes a frame count as 250.
    l.trames = w->taille / w->bloc;
    // Ownership passes to the caller's structure once nothing can fail any more; FermerAudio
    // deletes it.
    l.sf = w.release();
    return {};
}

long LireAudio(LectureAudio& l, float* trames, long nombre) {
    Wav& w = *static_cast<Wav*>(l.sf);
    // Bounded by the samples and not by the file, so chunks after data are never read as sound.
    const int64_t reste = (w.taille - w.position) / w.bloc;
    const long n = static_cast<long>(std::min<int64_t>(nombre, reste));
    if (n <= 0) return 0;
    std::vector<uint8_t> octets(static_cast<size_t>(n) * w.bloc);
    const long lus = LireA(w.f, w.debut + w.position, octets.data(), octets.size());
    if (lus < 0) return -1;
    // A read cut short in the middle of a frame keeps the complete ones. The position below
    // advances by those alone, so the next read starts on a frame boundary.
    const long completes = lus / w.bloc;
    const int taille = w.bits / 8;
    for (long i = 0; i < completes * w.canaux; ++i)
        trames[i] = Echantillon(w, octets.data() + i * taille);
    w.position += static_cast<int64_t>(completes) * w.bloc;
    return completes;
}

bool RembobinerAudio(LectureAudio& l) { return PositionnerAudio(l, 0); }

bool PositionnerAudio(LectureAudio& l, int64_t trame) {
    Wav& w = *static_cast<Wav*>(l.sf);
    // The end itself is accepted: the next read then returns 0. Nothing touches the file here,
    // because each read gives its own offset.
    if (trame < 0 || trame * w.bloc > w.taille) return false;
    w.position = trame * w.bloc;
    return true;
}

void FermerAudio(LectureAudio& l) {
    if (l.sf) {
        Wav* w = static_cast<Wav*>(l.sf);
        FermerFichier(w->f);
        delete w;
    }
    l = {};
}

namespace {

// State of a file being written, held behind EcritureAudio's untyped pointer. The byte count gives
// both the offset of the next block and the sizes FermerWav puts in the header.
struct WavEcrit {
    Fichier f;
    Profondeur profondeur = Profondeur::S16;
    int canaux = 0;
    int64_t octets = 0;  // samples written
};

// Size of the header Entete builds, and so the offset of the first sample; the two must change
// together.
constexpr int64_t kTailleEntete = 44;

int OctetsDe(Profondeur p) {
    switch (p) {
        case Profondeur::U8: return 1;
        case Profondeur::S16: return 2;
        case Profondeur::S24: return 3;
        case Profondeur::Flottant: return 4;
    }
    return 2;
}

// Builds the plain header with a 16-byte fmt chunk. For 44100 Hz, 2 channels and S16 it holds
// 176400 bytes per second, 4 bytes per frame and 16 bits.
std::vector<uint8_t> Entete(int frequence, int canaux, Profondeur p, uint32_t donnees) {
    const int taille = OctetsDe(p);
    std::vector<uint8_t> e;
    e.insert(e.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 44 - 8 = 36, plus the samples.
    Poser32(e, 36 + donnees);
    e.insert(e.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Poser32(e, 16);
    Poser16(e, p == Profondeur::Flottant ? kFormatFlottant : kFormatPcm);
    Poser16(e, static_cast<uint16_t>(canaux));
    Poser32(e, static_cast<uint32_t>(frequence));
    Poser32(e, static_cast<uint32_t>(frequence * canaux * taille));
    Poser16(e, static_cast<uint16_t>(canaux * taille));
    Poser16(e, static_cast<uint16_t>(taille * 8));
    e.insert(e.end(), {'d', 'a', 't', 'a'});
    Poser32(e, donnees);
    return e;
}

}  // namespace

bool FormatPourNom(const std::string& chemin, FormatSon& format) {
    // WAV is the answer for a name without extension or with one not listed below, "notes.txt" for
    // instance.
    format = FormatSon::Wav;
    const size_t barre = chemin.find_last_of("/\\");
    const size_t point = chemin.find_last_of('.');
    if (point == std::string::npos || (barre != std::string::npos && point < barre)) return true;
    std::string ext = chemin.substr(point + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The other sound formats need libsndfile, which the Windows build has not.
    for (const char* autre : {"flac", "aiff", "aif", "aifc", "au", "snd", "caf", "w64", "ogg", "opus", "mp3"})
        if (ext == autre) return false;
    return true;
}

int CreerAudio(EcritureAudio& w, const std::string& chemin, FormatSon f, int frequence, int canaux, Profondeur p) {
    w = {};
    if (f != FormatSon::Wav) return EINVAL;
    auto e = std::make_unique<WavEcrit>();
    // On failure the structure is still empty, so AbandonnerWav would not delete a file that was
    // already there.
    if (const int err = CreerExclusif(e->f, chemin)) return err;
    e->profondeur = p;
    e->canaux = canaux;
    // Written with no samples yet, to reserve the first 44 bytes; FermerWav fills in the sizes.
    const std::vector<uint8_t> entete = Entete(frequence, canaux, p, 0);
    if (const int err = EcrireA(e->f, 0, entete.data(), entete.size())) {
        FermerFichier(e->f);
        // The file was created just above, so a failed header leaves nothing behind.
        SupprimerFichier(chemin);
        return err;
    }
    w.fd = e->f.fd;
    w.chemin = chemin;
    w.sf = e.release();
    return 0;
}

int EcrireAudio(EcritureAudio& w, const float* trames, long nombre) {
    WavEcrit& e = *static_cast<WavEcrit*>(w.sf);
    const int taille = OctetsDe(e.profondeur);
    std::vector<uint8_t> octets;
    octets.reserve(static_cast<size_t>(nombre) * e.canaux * taille);
    for (long i = 0; i < nombre * e.canaux; ++i) {
        // Samples past full scale are held at it rather than wrapped round.
        const float v = std::clamp(trames[i], -1.0f, 1.0f);
        switch (e.profondeur) {
            // Scaled by 127 around 128: -1 gives 1, 0 gives 128, 1 gives 255.
            case Profondeur::U8: octets.push_back(static_cast<uint8_t>(std::lround(v * 127.0f) + 128)); break;
            case Profondeur::S16: {
                // Scaled by 32767 and not 32768, so that +1 fits in 16 bits; -1 becomes -32767.
                const auto s = static_cast<int16_t>(std::lround(v * 32767.0f));
                Poser16(octets, static_cast<uint16_t>(s));
                break;
            }
            case Profondeur::S24: {
                const auto s = static_cast<int32_t>(std::lround(v * 8388607.0f));
                // The low three bytes, least significant first; the cast to unsigned makes the
                // shift independent of the sign.
                for (int k = 0; k < 3; ++k)
                    octets.push_back(static_cast<uint8_t>(static_cast<uint32_t>(s) >> (8 * k)));
                break;
            }
            case Profondeur::Flottant: {
                uint32_t m = 0;
                std::memcpy(&m, &v, 4);
                Poser32(octets, m);
                break;
            }
        }
    }
    // The header's sizes have 32 bits, and the RIFF one counts 36 bytes more than the samples. A
    // block that would pass the limit is refused whole, before any of it is written: about 6 h 45
    // of 16-bit stereo at 44.1 kHz.
    if (e.octets + static_cast<int64_t>(octets.size()) > UINT32_MAX - kTailleEntete) return EFBIG;
    if (const int err = EcrireA(e.f, kTailleEntete + e.octets, octets.data(), octets.size())) return err;
    // Counted only once written, so after a failure the total still describes the blocks that
    // succeeded.
    e.octets += static_cast<int64_t>(octets.size());
    return 0;
}

int FermerWav(EcritureAudio& w) {
    WavEcrit* e = static_cast<WavEcrit*>(w.sf);
    uint8_t tailles[4];
    int err = 0;
    // The two sizes the header left open: the RIFF chunk's and the data chunk's.
    const auto donnees = static_cast<uint32_t>(e->octets);
    // Offsets in the header: 4 for the RIFF size, 40 for the data size. With 1000 bytes of samples
    // they receive 1036 and 1000.
    for (const auto& [position, valeur] : {std::pair<int64_t, uint32_t>{4, 36 + donnees}, {40, donnees}}) {
        for (int k = 0; k < 4; ++k)
            tailles[k] = static_cast<uint8_t>(valeur >> (8 * k));
        if (err == 0) err = EcrireA(e->f, position, tailles, 4);
    }
    // After the sizes, so that the header on the disk matches the samples. The file is closed and
    // the state freed whatever the result.
    if (err == 0) err = Synchroniser(e->f);
    FermerFichier(e->f);
    delete e;
    // The path is left in place, so AbandonnerWav can still remove the file if this returns an
    // error.
    w.sf = nullptr;
    w.fd = -1;
    return err;
}

void AbandonnerWav(EcritureAudio& w) {
    if (w.sf) {
        WavEcrit* e = static_cast<WavEcrit*>(w.sf);
        // Closed before the removal below, as Windows normally refuses to delete a file that is
        // still open.
        FermerFichier(e->f);
        delete e;
    }
    if (!w.chemin.empty()) SupprimerFichier(w.chemin);
    w = {};
}

bool ErreurEstUnTerminal() {
    DWORD mode = 0;
    // The call succeeds only on a console handle, so it fails when standard error goes to a file
    // or a pipe.
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace plat
