// A recording is read block by block through the decoder; what it finds is kept (DAI files are
// small beside the samples), then imported in order, so that --name and --type can tell whether
// the recording held one file.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "cassette/canaux.h"
#include "cassette/decodeur.h"
#include "cassette/histogramme.h"
#include "cassette/relecture.h"
#include "cassette/signal.h"
#include "fichierdai/blocs.h"
#include "fichierdai/types.h"
#include "platform/audio.h"
#include "platform/fichier.h"
#include "store/enregistrements.h"
#include "store/format_dai.h"
#include "store/lecture_fichier.h"
#include "store/lecture_toc.h"

namespace depot {

namespace {

constexpr int kFrequenceMin = 8000;
constexpr int kFrequenceMax = 192000;
constexpr double kDureeBarre = 10;  // s: shorter recordings decode too fast to need a bar
constexpr long kTrames = 8192;      // frames read at a time

std::string Blocs(const std::vector<uint8_t>& octets) {
    const fdai::BlocsDAI b = fdai::LireBlocs(octets);
    if (!b.complet) return {};
    return "blocs de " + std::to_string(b.longueur[0]) + ", " + std::to_string(b.longueur[1]) + " et " +
           std::to_string(b.longueur[2]) + " octets";
}

// "programme BASIC « JEU », blocs de 3, 65 et 1200 octets"
std::string Description(const std::vector<uint8_t>& octets) {
    std::string genre = fdai::GenreFichier(octets);
    if (genre.empty()) genre = "fichier de " + fdai::TexteType(octets.empty() ? 0 : octets[0]);
    const std::string nom = fdai::NomFichier(octets);
    return genre + (nom.empty() ? ", sans nom" : " « " + NomAffichable(nom) + " »") + ", " + Blocs(octets);
}

// Progress line on standard error, redrawn in place with a carriage return. It stays silent when
// inactive or when the total length is not known to be positive, which also keeps the percentage
// from dividing by zero.
class Barre {
public:
    Barre(bool active, const std::string& chemin, int64_t total) : active(active), chemin(chemin), total(total) {}
    void Montrer(int64_t lues, size_t trouves) {
        if (!active || total <= 0) return;
        // Capped at 100 because the total is what the audio layer announced, while `lues` counts
        // the frames really read.
        const int pourcent = static_cast<int>(std::min<int64_t>(100, lues * 100 / total));
        // Called after each block, but redrawn only when the percentage or the number of files
        // found has changed.
        if (pourcent == dernier && trouves == dejaTrouves) return;
        dernier = pourcent;
        dejaTrouves = trouves;
        // One mark for 5 %, on 20 places: 37 % gives 7 marks and 13 blanks.
        const int pleins = pourcent / 5;
        std::cerr << "\r" << chemin << " [" << std::string(static_cast<size_t>(pleins), '#')
                  << std::string(static_cast<size_t>(20 - pleins), ' ') << "] " << pourcent << " %, " << trouves
                  << " fichier(s) trouvé(s)" << std::flush;
    }
    void Effacer() {
        // `dernier` is still -1 when nothing was drawn, and then no escape sequence is sent to the
        // terminal.
        if (active && dernier >= 0) std::cerr << "\r\033[K" << std::flush;
    }

private:
    bool active;
    std::string chemin;
    int64_t total;
    int dernier = -1;
    size_t dejaTrouves = 0;
};

// What Decoder hands back. Test `erreur` first: a read that fails part way can leave files in
// `trouves`, and they must not be imported.
struct Lecture {
    std::vector<cassette::FichierTrouve> trouves;
    std::string analyse;  // --analyse: the histogram
    double frequence = 0;
    std::string erreur;  // French; the recording could not be read
    float crete = 0;     // the signal's highest level, of full scale
};

// The recording's chosen channel by position, for reading a file's stretch again.
class SourceAudio : public cassette::Source {
public:
    // Keeps a reference to the open recording, which must therefore stay open for as long as the
    // source is read.
    SourceAudio(plat::LectureAudio& audio, int index) : audio(audio), index(index) {}
    long Lire(int64_t debut, std::span<float> sortie) override {
        // Seeks only when the request does not follow on from the last read. `position` starts at
        // -1, so the first read always seeks, wherever the decoding pass left the recording.
        if (debut != position && !plat::PositionnerAudio(audio, debut)) return -1;
        trames.resize(sortie.size() * static_cast<size_t>(audio.canaux));
        const long n = plat::LireAudio(audio, trames.data(), static_cast<long>(sortie.size()));
        if (n < 0) return -1;
        cassette::ExtraireCanal({trames.data(), static_cast<size_t>(n * audio.canaux)}, audio.canaux, index, canal);
        std::copy(canal.begin(), canal.end(), sortie.begin());
        // Counted in frames, not in interleaved samples, and from what was really read: a short
        // read leaves the end of `sortie` untouched and returns the smaller count.
        position = debut + n;
        return n;
    }

private:
    plat::LectureAudio& audio;
    int index;
    int64_t position = -1;
    std::vector<float> trames, canal;
};

// Opens the recording, picks one channel, then feeds it block by block to the histogram
// (--analyse) or to the decoder. After decoding, stretches of the same open recording are read
// again through SourceAudio. Every path out after a successful opening closes the audio, so a new
// early return must do so too.
Lecture Decoder(const FichierAImporter& f, const OptionsCommandeImport& options) {
    Lecture r;
    plat::LectureAudio audio;
    int systeme = 0;
    if (std::string e = plat::OuvrirLectureAudio(audio, f.chemin, systeme); !e.empty()) {
        // `systeme` stays 0 when the failure is not a system error, and the message then stands
        // alone.
        r.erreur = systeme ? e + " : " + plat::TexteErreur(systeme) : e;
        return r;
    }
    // Both limits are themselves accepted: 8000 Hz and 192000 Hz pass. This comes before the
    // buffer below is sized from the channel count.
    if (audio.frequence < kFrequenceMin || audio.frequence > kFrequenceMax || audio.canaux < 1) {
        r.erreur = "fréquence d'échantillonnage de " + std::to_string(audio.frequence) + " Hz (de " +
                   std::to_string(kFrequenceMin) + " à " + std::to_string(kFrequenceMax) + " Hz attendus)";
        plat::FermerAudio(audio);
        return r;
    }
    std::vector<float> trames(static_cast<size_t>(kTrames) * static_cast<size_t>(audio.canaux));
    cassette::Energies energies;
    // The louder channel needs one pass over the whole recording first.
    if (audio.canaux > 1 && options.canal == cassette::Canal::PlusFort) {
        long n = 0;
        while ((n = plat::LireAudio(audio, trames.data(), kTrames)) > 0)
            energies.Ajouter({trames.data(), static_cast<size_t>(n * audio.canaux)}, audio.canaux);
        // Without the rewind the decoding pass would start at the end of the recording and find
        // nothing.
        if (n < 0 || !plat::RembobinerAudio(audio)) {
            r.erreur = "lecture de l'enregistrement impossible";
            plat::FermerAudio(audio);
            return r;
        }
    }
    // `energies` is still empty here for a mono recording or when another channel choice was made;
    // only the loudest-channel choice has filled it.
    const int index = cassette::IndexCanal(options.canal, audio.canaux, energies);
    r.frequence = audio.frequence;
    cassette::Decodeur decodeur(audio.frequence);
    cassette::Histogramme histogramme(audio.frequence);
    // At 44100 Hz the bar appears for recordings of more than 441000 frames.
    Barre barre(options.progression && audio.trames > kDureeBarre * audio.frequence, f.chemin, audio.trames);
    std::vector<float> canal;
    int64_t lues = 0;
    long n = 0;
    while ((n = plat::LireAudio(audio, trames.data(), kTrames)) > 0) {
        cassette::ExtraireCanal({trames.data(), static_cast<size_t>(n * audio.canaux)}, audio.canaux, index, canal);
        if (options.analyse) {
            histogramme.Ajouter(canal);
        } else {
            decodeur.Ajouter(canal);
            // Finished files are taken out after each block, which keeps them in the order of the
            // recording.
            for (auto& t : decodeur.Prendre())
                r.trouves.push_back(std::move(t));
        }
        lues += n;
        barre.Montrer(lues, decodeur.Trouves());
    }
    barre.Effacer();
    r.crete = decodeur.Crete();
    // The loop leaves `n` at 0 at the end of the recording and negative on a read error. The
    // passes below set it to -1 when they fail, so one test after closing reports them all.
    if (n >= 0 && !options.analyse) {
        // The end of the recording may complete a file still in progress, hence a second
        // collection after Terminer.
        decodeur.Terminer();
        for (auto& t : decodeur.Prendre())
            r.trouves.push_back(std::move(t));
        SourceAudio source(audio, index);
        // The three passes work in turn on the same list, and a failure skips those that follow.
        // They are given `lues`, the frames really read, rather than the announced length, and
        // must run before the audio is closed.
        if (!cassette::Reprendre(r.trouves, decodeur.AmorcesPerdues(), source, audio.frequence, lues)) n = -1;
        if (n >= 0 && !cassette::Rechercher(r.trouves, source, audio.frequence, lues)) n = -1;
        if (n >= 0 && !cassette::Relire(r.trouves, source, audio.frequence, lues)) n = -1;
    }
    plat::FermerAudio(audio);
    if (n < 0) r.erreur = "lecture de l'enregistrement impossible";
    if (options.analyse) r.analyse = histogramme.Texte();
    return r;
}

// "1,02" : a ratio with two decimals and the French decimal comma.
std::string Decimal(double x, int decimales) {
    char t[32];
    std::snprintf(t, sizeof t, "%.*f", decimales, x);
    std::string s = t;
    if (const size_t point = s.find('.'); point != std::string::npos) s[point] = ',';
    return s;
}

// How the file was written, as measured: what --essai shows beside each file, in µs and as a
// ratio to the DAI's own timing.
std::string TexteProfil(const cassette::FichierTrouve& t, double frequence) {
    const cassette::ProfilLu& p = t.profil;
    // Measured lengths are in samples and the DAI's are in clock cycles; both become microseconds
    // before they are compared. At 44100 Hz, 22 samples make about 499 µs.
    auto us = [&](double echantillons) { return echantillons / frequence * 1e6; };
    auto nominal = [](double cycles) { return cycles / cassette::kCyclesParSeconde * 1e6; };
    const double court = us(p.hautCourt), longue = us(p.hautLong), amorce = us(p.hautAmorce);
    const double nCourt = nominal(cassette::kBit0.a), nLong = nominal(cassette::kBit1.a);
    std::string s = "  profil : haut d'amorce " + std::to_string(std::lround(amorce)) + " µs (" +
                    Decimal(amorce / nominal(cassette::kBitAmorce.a), 2) + "), hauts de données " +
                    std::to_string(std::lround(court)) + " et " + std::to_string(std::lround(longue)) + " µs (" +
                    Decimal(court / nCourt, 2) + " et " + Decimal(longue / nLong, 2) + " × ceux du DAI)";
    // Speed is nominal time over measured time, so longer pulses mean a slower tape: highs 10 %
    // too long in total give 91 %. With a length of zero nothing was measured and the speed is
    // left out.
    if (court > 0 && longue > 0)
        s += ", vitesse " + std::to_string(std::lround(100 * (nCourt + nLong) / (court + longue))) + " %";
    s += p.hautNegatif ? ", haut négatif (un vrai DAI)\n" : ", haut positif (les émulateurs)\n";
    s += "  " + std::to_string(t.bitsDouteux) + " bit(s) peu nets ; lu avec : " + t.lecture;
    if (!t.essais.empty()) {
        s += " ; réglages essayés :";
        for (size_t i = 0; i < t.essais.size(); ++i)
            s += (i ? ", " : " ") + t.essais[i];
    }
    return s + "\n";
}

// Block, byte and time as the user counts them; for a file that seems to end early, the cause.
std::string TexteRefus(const cassette::FichierTrouve& t) {
    std::string s = cassette::TexteDefaut(t);
    // Only this defect gets the hint, because it is the only one that --accepter-douteux lets
    // through.
    if (t.defaut == cassette::Defaut::Douteux) s += " ; --accepter-douteux pour l'importer quand même";
    return s;
}

}  // namespace

bool EstEnregistrement(const std::string& chemin) { return plat::ExtensionAudio(chemin); }

std::string AvertissementBlocs(const std::vector<uint8_t>& octets) {
    // A malformed file gives no warning here; export and --essai report its defect themselves.
    if (!AnalyserFichierDAI(octets).Bon() || fdai::LireBlocs(octets).complet) return {};
    return "n'a pas les trois blocs d'un fichier de cassette : le DAI ne le chargera pas en entier";
}

std::string MentionGenre(const std::vector<uint8_t>& octets) {
    const std::string genre = fdai::GenreFichier(octets);
    return genre.empty() ? genre : ", " + genre;
}

// Decodes everything first, then reports and imports file by file. A damaged file does not stop
// those after it; only Issue::Arret from `importer` does.
Issue ImporterEnregistrement(const FichierAImporter& f, const OptionsCommandeImport& options,
                             const ImporterDecode& importer, std::ostream& out, std::ostream& err) {
    const Lecture lecture = Decoder(f, options);
    if (!lecture.erreur.empty()) {
        err << "Refusé : " << f.chemin << " : " << lecture.erreur << "\n";
        return Issue::Refuse;
    }
    // Analysis only prints the histogram: no file was looked for, so this must return before the
    // empty list below is taken for a refusal.
    if (options.analyse) {
        out << "Demi-périodes de " << f.chemin << " :\n" << lecture.analyse;
        return Issue::Importe;
    }
    if (lecture.trouves.empty()) {
        // Something is there, but below what a sound card records of a line output: too quiet to
        // tell a leader from its hiss, or to be read at all.
        constexpr float kPlancher = 0.00005f, kFaible = 0.001f;
        // The bounds are about -86 dB and -60 dB of full scale; a peak of 0.0005 is reported as
        // -66 dB. Below the floor the general message is used, and the logarithm never sees zero.
        if (lecture.crete >= kPlancher && lecture.crete < kFaible) {
            err << "Refusé : " << f.chemin << " : aucun fichier DAI trouvé dans l'enregistrement : le signal est trop "
                << "faible (crête à " << std::lround(20 * std::log10(lecture.crete))
                << " dB de la pleine échelle) ; enregistrez-le plus fort\n";
            return Issue::Refuse;
        }
        err << "Refusé : " << f.chemin
            << " : aucun fichier DAI trouvé dans l'enregistrement (pas d'amorce de cassette reconnue)\n";
        return Issue::Refuse;
    }
    // The count and the import loop share this test, so `bons` is the number of files the loop
    // will offer to `importer`.
    auto importable = [&](const cassette::FichierTrouve& t) {
        return t.Bon() || (options.accepterDouteux && t.defaut == cassette::Defaut::Douteux);
    };
    size_t bons = 0;
    for (const auto& t : lecture.trouves)
        bons += importable(t);
    // A copy, so that the name and type can be dropped for this recording without touching the
    // caller's request. One good file among several damaged ones keeps both options; with none or
    // several they are dropped, or all the files would enter under one name.
    FichierAImporter pour = f;
    if (bons != 1 && (f.nom || f.type)) {
        err << "Attention : " << f.chemin << " contient " << bons
            << " fichiers corrects : --name et --type ne s'appliquent qu'à un enregistrement d'un seul fichier\n";
        pour.nom.reset();
        pour.type.reset();
    }
    Issue resultat = Issue::Importe;
    for (size_t i = 0; i < lecture.trouves.size(); ++i) {
        const cassette::FichierTrouve& t = lecture.trouves[i];
        const std::string libelle =
            f.chemin + " (fichier " + std::to_string(i + 1) + ", à " + cassette::TexteInstant(t.debut) + ")";
        if (!importable(t)) {
            err << "Refusé : " << libelle << " : " << TexteRefus(t) << " ; rien n'est écrit pour ce fichier\n";
            if (options.essai) out << TexteProfil(t, lecture.frequence);
            // std::max gives the worst outcome only as long as the values of Issue run from the
            // mildest to the gravest.
            resultat = std::max(resultat, Issue::Refuse);
            continue;
        }
        // A file that is not good gets this far only when it is doubtful and the option accepts
        // it.
        if (!t.Bon())
            err << "Attention : " << libelle << " : " << cassette::TexteDefaut(t)
                << " ; importé quand même (--accepter-douteux) : des octets peuvent être faux\n";
        out << "Trouvé : " << libelle << " : " << Description(t.octets)
            << (t.bitsDouteux && t.Bon()
                    ? " (" + std::to_string(t.bitsDouteux) + " bit(s) peu nets, confirmés par une seconde lecture)"
                    : "")
            << "\n";
        if (options.essai) out << TexteProfil(t, lecture.frequence);
        // A trial shows what was found and how it was written, but never reaches `importer`, so
        // the store is left alone.
        if (options.essai) continue;
        const Issue issue = importer(pour, libelle, t.octets);
        resultat = std::max(resultat, issue);
        // The files that remain are not tried after a stop, whereas a refusal concerns one file
        // and the loop goes on.
        if (issue == Issue::Arret) break;
    }
    return resultat;
}

Issue EssayerFichierDAI(const FichierAImporter& f, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> octets;
    if (int e = LireFichierDAI(f.chemin, octets)) {
        err << "Refusé : " << f.chemin << " : lecture impossible : " << plat::TexteErreur(e) << "\n";
        return Issue::Refuse;
    }
    const Analyse a = AnalyserFichierDAI(octets);
    // The layout is checked first, so that the block warning and the description below only deal
    // with a well-formed file.
    if (!a.Bon()) {
        err << "Refusé : " << f.chemin << " : " << TexteDefaut(a) << "\n";
        return Issue::Refuse;
    }
    if (const std::string blocs = AvertissementBlocs(octets); !blocs.empty())
        err << "Attention : " << f.chemin << " " << blocs << "\n";
    const std::string genre = fdai::GenreFichier(octets);
    out << "Trouvé : " << f.chemin << " : "
        << (genre.empty() ? "fichier de " + std::to_string(a.blocs.size()) + " blocs" : Description(octets)) << "\n";
    return Issue::Importe;
}

}  // namespace depot
