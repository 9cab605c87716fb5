// Sound files through libsndfile: WAV, FLAC, AIFF and the other formats it knows, read as
// interleaved float frames at full scale +-1 whatever their depth; WAV, FLAC, AIFF and a few
// others written the same way. Only regular files are opened (a FIFO or a device is refused
// before anything is read), and the library's own notes never reach standard error.
#pragma once

#include <cstdint>
#include <string>

// The formats this build's sound files come in, as the help and the messages name them: the
// Windows build has no libsndfile, only WAV.
#ifdef _WIN32
#define KESTRAN_FORMATS_ECRITS "du WAV"
#define KESTRAN_EXTENSIONS_LUES ".wav"
#define KESTRAN_EXTENSIONS_ECRITES ".wav ; WAV sans extension"
#else
#define KESTRAN_FORMATS_ECRITS "du WAV, du FLAC, de l'AIFF, de l'AU, du CAF ou du W64"
#define KESTRAN_EXTENSIONS_LUES ".wav, .flac, .aiff..."
#define KESTRAN_EXTENSIONS_ECRITES ".wav, .flac, .aiff, .au, .caf, .w64 ; WAV sans extension"
#endif

namespace plat {

// True when the file's extension names a format libsndfile reads (wav, flac, aiff, ogg, ...).
bool ExtensionAudio(const std::string& chemin);

struct LectureAudio {
    void* sf = nullptr;
    int fd = -1;
    int frequence = 0;
    int canaux = 0;
    int64_t trames = 0;  // frames in the file, as its header says
};

// Empty on success, else why not, in French ("format audio non reconnu", "fichier vide", ...).
// `errnoSysteme` is set when the system refused the file itself.
std::string OuvrirLectureAudio(LectureAudio& l, const std::string& chemin, int& errnoSysteme);
// Frames read into `trames` (interleaved, `nombre` frames of room); 0 at the end, -1 on error.
long LireAudio(LectureAudio& l, float* trames, long nombre);
bool RembobinerAudio(LectureAudio& l);
// To frame `trame` from the start, for reading a stretch again.
bool PositionnerAudio(LectureAudio& l, int64_t trame);
void FermerAudio(LectureAudio& l);

enum class Profondeur { U8, S16, S24, Flottant };

struct EcritureAudio {
    void* sf = nullptr;
    int fd = -1;
    std::string chemin;
};

enum class FormatSon { Wav, Flac, Aiff, Au, Caf, W64 };

// The format a file's name asks for: the one its extension names, WAV when it names no sound
// format; false when it names one that is not written here (mp3, ogg, ...), in `format` empty.
bool FormatPourNom(const std::string& chemin, FormatSon& format);

// Creates a sound file that must not exist yet: 0, or the errno (EEXIST when it is there).
int CreerAudio(EcritureAudio& w, const std::string& chemin, FormatSon f, int frequence, int canaux, Profondeur p);
inline int CreerWav(EcritureAudio& w, const std::string& chemin, int frequence, int canaux, Profondeur p) {
    return CreerAudio(w, chemin, FormatSon::Wav, frequence, canaux, p);
}
// Interleaved frames; 0, or the errno (EIO when libsndfile failed on its own).
int EcrireAudio(EcritureAudio& w, const float* trames, long nombre);
// Header completed, data flushed to the disk, file closed: 0 or the errno.
int FermerWav(EcritureAudio& w);
// Closed and removed, after a failure.
void AbandonnerWav(EcritureAudio& w);

// Standard error is a terminal (for a progress bar that would only clutter a log).
bool ErreurEstUnTerminal();

}  // namespace plat
