// A recording is read block by block through the decoder; what it finds is kept (DAI files are
// small beside the samples), then imported in order, so that --name and --type can tell whether
// the recording held one file.
#include <cerrno>
#include <cmath>
#include <iostream>

#include "cassette/canaux.h"
#include "cassette/decodeur.h"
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

class Barre {
public:
    Barre(bool active, const std::string& chemin, int64_t total) : active(active), chemin(chemin), total(total) {}
    void Montrer(int64_t lues, size_t trouves) {
        if (!active || total <= 0) return;
        const int pourcent = static_cast<int>(std::min<int64_t>(100, lues * 100 / total));
        if (pourcent == dernier && trouves == dejaTrouves) return;
        dernier = pourcent;
        dejaTrouves = trouves;
        const int pleins = pourcent / 5;
        std::cerr << "\r" << chemin << " [" << std::string(static_cast<size_t>(pleins), '#')
                  << std::string(static_cast<size_t>(20 - pleins), ' ') << "] " << pourcent << " %, " << trouves
                  << " fichier(s) trouvé(s)" << std::flush;
    }
    void Effacer() {
        if (active && dernier >= 0) std::cerr << "\r\033[K" << std::flush;
    }

private:
    bool active;
    std::string chemin;
    int64_t total;
    int dernier = -1;
    size_t dejaTrouves = 0;
};

struct Lecture {
    std::vector<cassette::FichierTrouve> trouves;
    std::string erreur;  // French; the recording could not be read
};

Lecture Decoder(const FichierAImporter& f, const OptionsCommandeImport& options) {
    Lecture r;
    plat::LectureAudio audio;
    int systeme = 0;
    if (std::string e = plat::OuvrirLectureAudio(audio, f.chemin, systeme); !e.empty()) {
        r.erreur = systeme ? e + " : " + plat::TexteErreur(systeme) : e;
        return r;
    }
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
        if (n < 0 || !plat::RembobinerAudio(audio)) {
            r.erreur = "lecture de l'enregistrement impossible";
            plat::FermerAudio(audio);
            return r;
        }
    }
    const int index = cassette::IndexCanal(options.canal, audio.canaux, energies);
    cassette::Decodeur decodeur(audio.frequence);
    Barre barre(options.progression && audio.trames > kDureeBarre * audio.frequence, f.chemin, audio.trames);
    std::vector<float> canal;
    int64_t lues = 0;
    long n = 0;
    while ((n = plat::LireAudio(audio, trames.data(), kTrames)) > 0) {
        cassette::ExtraireCanal({trames.data(), static_cast<size_t>(n * audio.canaux)}, audio.canaux, index, canal);
        decodeur.Ajouter(canal);
        for (auto& t : decodeur.Prendre())
            r.trouves.push_back(std::move(t));
        lues += n;
        barre.Montrer(lues, decodeur.Trouves());
    }
    barre.Effacer();
    plat::FermerAudio(audio);
    if (n < 0) {
        r.erreur = "lecture de l'enregistrement impossible";
        return r;
    }
    decodeur.Terminer();
    for (auto& t : decodeur.Prendre())
        r.trouves.push_back(std::move(t));
    return r;
}

}  // namespace

bool EstEnregistrement(const std::string& chemin) { return plat::ExtensionAudio(chemin); }

std::string MentionGenre(const std::vector<uint8_t>& octets) {
    const std::string genre = fdai::GenreFichier(octets);
    return genre.empty() ? genre : ", " + genre;
}

Issue ImporterEnregistrement(const FichierAImporter& f, const OptionsCommandeImport& options,
                             const ImporterDecode& importer, std::ostream& out, std::ostream& err) {
    const Lecture lecture = Decoder(f, options);
    if (!lecture.erreur.empty()) {
        err << "Refusé : " << f.chemin << " : " << lecture.erreur << "\n";
        return Issue::Refuse;
    }
    if (lecture.trouves.empty()) {
        err << "Refusé : " << f.chemin
            << " : aucun fichier DAI trouvé dans l'enregistrement (pas d'amorce de cassette reconnue)\n";
        return Issue::Refuse;
    }
    size_t bons = 0;
    for (const auto& t : lecture.trouves)
        bons += t.Bon();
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
        if (!t.Bon()) {
            err << "Refusé : " << libelle << " : " << cassette::TexteDefaut(t)
                << " ; rien n'est écrit pour ce fichier\n";
            resultat = std::max(resultat, Issue::Refuse);
            continue;
        }
        out << "Trouvé : " << libelle << " : " << Description(t.octets)
            << (t.bitsDouteux ? " (" + std::to_string(t.bitsDouteux) + " bit(s) peu nets, checksums justes)" : "")
            << "\n";
        if (options.essai) continue;
        const Issue issue = importer(pour, libelle, t.octets);
        resultat = std::max(resultat, issue);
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
    if (!a.Bon()) {
        err << "Refusé : " << f.chemin << " : " << TexteDefaut(a) << "\n";
        return Issue::Refuse;
    }
    const std::string genre = fdai::GenreFichier(octets);
    out << "Trouvé : " << f.chemin << " : "
        << (genre.empty() ? "fichier de " + std::to_string(a.blocs.size()) + " blocs" : Description(octets)) << "\n";
    return Issue::Importe;
}

}  // namespace depot
