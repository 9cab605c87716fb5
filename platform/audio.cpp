/*
 * Puts libsndfile handles over file descriptors opened here, so that a file's kind and size are
 * checked before the library parses it. Each handle is opened with SF_FALSE, which leaves the
 * descriptor to this code: the handle is closed first, since it may still write, then the
 * descriptor. Reading goes open, read or seek, close; writing goes create, write, then finish or
 * abandon. Abandoning still works after a failed finish, because the path stays in the structure.
 */
#include "platform/audio.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/audio_muet.h"
#include "platform/fichier.h"

namespace plat {

namespace {

SNDFILE* Sf(void* p) { return static_cast<SNDFILE*>(p); }

std::string Minuscules(std::string t) {
    // Going through unsigned char matters: the bytes of an accented name can be negative as plain
    // char, which tolower does not accept.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return t;
}

std::string TexteErreurSndfile(int code) {
    switch (code) {
        case SF_ERR_UNRECOGNISED_FORMAT: return "format audio non reconnu";
        case SF_ERR_MALFORMED_FILE: return "fichier audio mal formé";
        case SF_ERR_UNSUPPORTED_ENCODING: return "codage audio non pris en charge";
        default: return "fichier audio illisible";
    }
}

std::string Extension(const std::string& chemin) {
    const size_t barre = chemin.find_last_of('/');
    const size_t point = chemin.find_last_of('.');
    // A dot before the last slash belongs to a directory: "/a.b/son" has no extension,
    // "/a.b/son.WAV" gives "wav".
    if (point == std::string::npos || (barre != std::string::npos && point < barre)) return {};
    return Minuscules(chemin.substr(point + 1));
}

}  // namespace

bool ExtensionAudio(const std::string& chemin) {
    const std::string ext = Extension(chemin);
    if (ext.empty()) return false;
    // Other spellings of the same formats.
    if (ext == "wave" || ext == "aif" || ext == "aifc" || ext == "ogg" || ext == "opus" || ext == "mp3") return true;
    int nombre = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &nombre, sizeof nombre);
    for (int i = 0; i < nombre; ++i) {
        SF_FORMAT_INFO info{};
        // The field goes in as an index and comes back as the format's code, which the raw test
        // below relies on.
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0 || !info.extension) continue;
        // Headerless raw samples cannot be read without being told their format.
        if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW) continue;
        if (ext == info.extension) return true;
    }
    return false;
}

std::string OuvrirLectureAudio(LectureAudio& l, const std::string& chemin, int& errnoSysteme) {
    errnoSysteme = 0;
    l = {};
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before the check below.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // Saved before close, which may change errno.
        errnoSysteme = errno;
        if (fd >= 0) ::close(fd);
        return "lecture impossible";
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return "ce n'est pas un fichier ordinaire";
    }
    if (st.st_size == 0) {
        ::close(fd);
        return "fichier vide";
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SF_INFO info{};
    Muet muet;
    SNDFILE* sf = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!sf) {
        // With no handle to ask, the reason comes from the library's global error, read before
        // another call can replace it.
        const int code = sf_error(nullptr);
        ::close(fd);
        return TexteErreurSndfile(code);
    }
    l.sf = sf;
    l.fd = fd;
    l.frequence = info.samplerate;
    l.canaux = info.channels;
    l.trames = info.frames;
    return {};
}

long LireAudio(LectureAudio& l, float* trames, long nombre) {
    Muet muet;
    const sf_count_t n = sf_readf_float(Sf(l.sf), trames, nombre);
    // Zero frames is the end of the file unless the handle carries an error. A short count is
    // returned as it is.
    if (n == 0 && sf_error(Sf(l.sf)) != SF_ERR_NO_ERROR) return -1;
    return static_cast<long>(n);
}

bool RembobinerAudio(LectureAudio& l) { return PositionnerAudio(l, 0); }

bool PositionnerAudio(LectureAudio& l, int64_t trame) {
    Muet muet;
    // sf_seek returns the frame reached, or -1, so anything but the frame asked for is a failure.
    return sf_seek(Sf(l.sf), trame, SEEK_SET) == trame;
}

bool FormatPourNom(const std::string& chemin, FormatSon& format) {
    const std::string ext = Extension(chemin);
    struct Nom {
        const char* ext;
        FormatSon format;
    };
    static const Nom noms[] = {{"wav", FormatSon::Wav},   {"wave", FormatSon::Wav}, {"flac", FormatSon::Flac},
                               {"aiff", FormatSon::Aiff}, {"aif", FormatSon::Aiff}, {"au", FormatSon::Au},
                               {"caf", FormatSon::Caf},   {"w64", FormatSon::W64}};
    for (const Nom& n : noms)
        if (ext == n.ext) {
            format = n.format;
            return true;
        }
    // No match above: "notes.txt" or a name without extension gets WAV and true, while "a.mp3"
    // gives false because ExtensionAudio knows it as sound.
    format = FormatSon::Wav;
    return !ExtensionAudio(chemin);
}

void FermerAudio(LectureAudio& l) {
    if (l.sf) sf_close(Sf(l.sf));
    if (l.fd >= 0) ::close(l.fd);
    // Back to a null handle and fd -1, so closing twice does nothing the second time.
    l = {};
}

int CreerAudio(EcritureAudio& w, const std::string& chemin, FormatSon f, int frequence, int canaux, Profondeur p) {
    w = {};
    // O_EXCL never overwrites. On failure the structure is still empty, so AbandonnerWav would not
    // remove a file that was already there.
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    SF_INFO info{};
    info.samplerate = frequence;
    info.channels = canaux;
    int codage = SF_FORMAT_PCM_16;
    switch (p) {
        case Profondeur::U8: codage = SF_FORMAT_PCM_U8; break;
        case Profondeur::S16: codage = SF_FORMAT_PCM_16; break;
        case Profondeur::S24: codage = SF_FORMAT_PCM_24; break;
        case Profondeur::Flottant: codage = SF_FORMAT_FLOAT; break;
    }
    int majeur = SF_FORMAT_WAV;
    switch (f) {
        case FormatSon::Wav: majeur = SF_FORMAT_WAV; break;
        case FormatSon::Flac: majeur = SF_FORMAT_FLAC; break;
        case FormatSon::Aiff: majeur = SF_FORMAT_AIFF; break;
        case FormatSon::Au: majeur = SF_FORMAT_AU; break;
        case FormatSon::Caf: majeur = SF_FORMAT_CAF; break;
        case FormatSon::W64: majeur = SF_FORMAT_W64; break;
    }
    // Container and sample encoding share one integer; a pair the library does not support makes
    // the open below fail.
    info.format = majeur | codage;
    // Cleared so that a value left by an earlier call is not taken for the cause of this failure.
    errno = 0;
    SNDFILE* sf = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!sf) {
        // The header's write may have failed (a full disk, the file-size limit).
        const int err = errno ? errno : EINVAL;
        ::close(fd);
        ::unlink(chemin.c_str());
        return err;
    }
    // Samples past full scale are held at it rather than wrapped round.
    sf_command(sf, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    w.sf = sf;
    w.fd = fd;
    w.chemin = chemin;
    return 0;
}

int EcrireAudio(EcritureAudio& w, const float* trames, long nombre) {
    errno = 0;
    // Fewer frames than asked counts as a failure, even if some were written. errno was cleared
    // above, so a nonzero value comes from this call.
    if (sf_writef_float(Sf(w.sf), trames, nombre) == nombre) return 0;
    return errno ? errno : EIO;
}

int FermerWav(EcritureAudio& w) {
    // Closing the handle completes the header, so it has to come before the synchronisation; that
    // is skipped if it failed.
    int err = sf_close(Sf(w.sf)) == 0 ? 0 : EIO;
    w.sf = nullptr;
    if (err == 0) {
        Fichier f{w.fd, w.chemin};
        err = Synchroniser(f);
    }
    // The descriptor is closed even after an error, but the first error is the one reported.
    if (::close(w.fd) != 0 && err == 0) err = errno;
    w.fd = -1;
    return err;
}

void AbandonnerWav(EcritureAudio& w) {
    if (w.sf) sf_close(Sf(w.sf));
    if (w.fd >= 0) ::close(w.fd);
    // The path is empty unless CreerAudio succeeded, so only a file created here is removed.
    if (!w.chemin.empty()) ::unlink(w.chemin.c_str());
    w = {};
}

bool ErreurEstUnTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace plat
