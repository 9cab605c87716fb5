// tombril ecouter (listen): the DAI's cassette output into the PC's line input. The samples go
// through the same streaming decoder as a recording's; each file goes into the store as it ends.
// What is kept of the samples is the stretch since the current file's leader began, so that a
// file that failed or has doubtful bits can be read again with other settings, as import does.
// Such a file fails where its first reading stopped, before the rest of it has come in: it waits,
// and the files after it with it, until its stretch is whole (the next leader begins, the input
// falls quiet, or the capture ends).
#include <algorithm>
#include <cmath>

#include "cassette/decodeur.h"
#include "cassette/relecture.h"
#include "cassette/tranchage.h"
#include "store/enregistrements.h"
#include "store/lecture_toc.h"

namespace depot {

namespace {

constexpr size_t kBloc = 4096;
constexpr double kGardeAvant = 1.0;      // s kept before a leader
constexpr double kGardeMax = 300.0;      // s: past this a file is not read again
constexpr double kPeriodeNiveau = 0.25;  // s between two updates of the meter
constexpr float kTropFaible = 0.05f;     // peak, of full scale
constexpr float kSature = 0.98f;
// Below the decoder's least level it sees no edges at all; above this floor (-86 dB) something is
// there that a louder input would make readable.
constexpr float kPlancher = 0.00005f;
constexpr double kPeriodeSilence = 1.0;  // s
constexpr double kCalmeFin = 2.0;        // s of quiet input after a file: the DAI has stopped writing

// The samples kept, by their position since the start of the capture.
class Garde : public cassette::Source {
public:
    void Ajouter(std::span<const float> e) { echantillons.insert(echantillons.end(), e.begin(), e.end()); }
    // Drops what comes before `position`.
    void Oublier(int64_t position) {
        if (position <= debut) return;
        const size_t n = std::min(echantillons.size(), static_cast<size_t>(position - debut));
        echantillons.erase(echantillons.begin(), echantillons.begin() + static_cast<long>(n));
        debut += static_cast<int64_t>(n);
    }
    int64_t Fin() const { return debut + static_cast<int64_t>(echantillons.size()); }
    long Lire(int64_t position, std::span<float> sortie) override {
        if (position < debut) return -1;
        const size_t depuis = static_cast<size_t>(position - debut);
        if (depuis >= echantillons.size()) return 0;
        const size_t n = std::min(sortie.size(), echantillons.size() - depuis);
        std::copy_n(echantillons.begin() + static_cast<long>(depuis), n, sortie.begin());
        return static_cast<long>(n);
    }

private:
    int64_t debut = 0;
    std::vector<float> echantillons;
};

class Niveau {
public:
    Niveau(bool actif, std::ostream& err, double frequence)
        : actif(actif), err(err), periode(static_cast<int64_t>(kPeriodeNiveau * frequence)) {}
    void Ajouter(std::span<const float> e) {
        if (!actif) return;
        for (float x : e)
            crete = std::max(crete, std::fabs(x));
        vus += static_cast<int64_t>(e.size());
        if (vus < periode) return;
        const int pleins = std::clamp(static_cast<int>(crete * 20 + 0.5f), 0, 20);
        const char* avis = crete < kTropFaible ? "trop faible : montez le volume"
                           : crete >= kSature  ? "saturé : baissez le volume"
                                               : "bon";
        err << "\r\033[KNiveau [" << std::string(static_cast<size_t>(pleins), '#')
            << std::string(static_cast<size_t>(20 - pleins), ' ') << "] " << avis << std::flush;
        affiche = true;
        crete = 0;
        vus = 0;
    }
    // Before a line of its own.
    void Effacer() {
        if (affiche) err << "\r\033[K" << std::flush;
        affiche = false;
    }

private:
    bool actif;
    std::ostream& err;
    int64_t periode;
    int64_t vus = 0;
    float crete = 0;
    bool affiche = false;
};

// Says once, in words, that the input is too quiet to be read, whether or not the meter shows.
class Faiblesse {
public:
    explicit Faiblesse(double frequence) : periode(static_cast<int64_t>(kPeriodeSilence * frequence)) {}
    // The warning's line when it is due, else empty.
    std::string Ajouter(std::span<const float> e) {
        for (float x : e)
            crete = std::max(crete, std::fabs(x));
        vus += static_cast<int64_t>(e.size());
        if (vus < periode) return {};
        const bool faible = crete >= kPlancher && crete < cassette::kNiveauMinimal;
        const long db = std::lround(20 * std::log10(std::max(crete, kPlancher)));
        crete = 0;
        vus = 0;
        if (!faible || dit) return {};
        dit = true;
        return "Attention : l'entrée son est trop faible pour être lue (crête à " + std::to_string(db) +
               " dB de la pleine échelle) : montez le volume de la sortie du DAI ou de l'entrée du PC\n";
    }

private:
    int64_t periode;
    int64_t vus = 0;
    float crete = 0;
    bool dit = false;
};

}  // namespace

int Ecouter(plat::CaptureAudio& capture, const OptionsEcoute& options, const std::function<bool()>& arreter,
            bool niveau, std::ostream& out, std::ostream& err) {
    if (const std::string e = capture.Ouvrir(); !e.empty()) {
        err << "Écoute impossible : " << e << "\n";
        return 1;
    }
    const double frequence = capture.Frequence();
    out << "Écoute de l'entrée son à " << capture.Frequence()
        << " Hz : lancez SAVE sur le DAI ; chaque fichier va dans le dépôt dès qu'il se termine. Ctrl-C pour finir.\n"
        << std::flush;
    cassette::Decodeur decodeur(frequence);
    Garde garde;
    Niveau mesure(niveau, err, frequence);
    Faiblesse faiblesse(frequence);
    std::vector<float> bloc(kBloc);
    size_t numero = 0, importes = 0;
    int resultat = 0;
    double nomMontre = -1;                         // the leader whose file's name was shown
    std::vector<cassette::FichierTrouve> attente;  // found, in order, not yet reported
    int64_t dernierSon = 0;                        // samples: just after the last one the decoder could read
    // The files at the front of `attente` whose stretch is whole, read again where they need it;
    // all of them at the capture's end.
    auto prets = [&](bool fin) {
        std::vector<cassette::FichierTrouve> r;
        while (!attente.empty()) {
            cassette::FichierTrouve& t = attente.front();
            // The next file's leader, where the stretch to read again ends.
            int64_t suivant = garde.Fin();
            if (attente.size() > 1)
                suivant = std::llround(attente[1].debut * frequence);
            else if (decodeur.Occupe() && decodeur.DebutOccupe() > t.fin * frequence)
                suivant = static_cast<int64_t>(decodeur.DebutOccupe());
            if (!t.Bon() || t.bitsDouteux > 0) {
                const int64_t apres = std::max(dernierSon, static_cast<int64_t>(std::llround(t.fin * frequence)));
                const bool entier = fin || suivant < garde.Fin() ||
                                    garde.Fin() - apres >= static_cast<int64_t>(kCalmeFin * frequence) ||
                                    garde.Fin() - t.debut * frequence >= kGardeMax * frequence;
                if (!entier) break;
            }
            std::vector<cassette::FichierTrouve> un{std::move(t)};
            attente.erase(attente.begin());
            cassette::Relire(un, garde, frequence, std::min(suivant, garde.Fin()));
            r.push_back(std::move(un.front()));
        }
        return r;
    };
    auto traiter = [&](std::vector<cassette::FichierTrouve> trouves, bool fin) {
        for (cassette::FichierTrouve& t : trouves)
            attente.push_back(std::move(t));
        for (const cassette::FichierTrouve& t : prets(fin)) {
            mesure.Effacer();
            const std::string libelle =
                "fichier " + std::to_string(++numero) + " (à " + cassette::TexteInstant(t.debut) + ")";
            const bool douteuxAccepte = options.accepterDouteux && t.defaut == cassette::Defaut::Douteux;
            if (!t.Bon() && !douteuxAccepte) {
                err << "Refusé : " << libelle << " : " << cassette::TexteDefaut(t)
                    << " ; rien n'est écrit pour ce fichier\n";
                resultat = std::max(resultat, 1);
                continue;
            }
            if (douteuxAccepte)
                err << "Attention : " << libelle << " : " << cassette::TexteDefaut(t)
                    << " ; importé quand même (--accepter-douteux) : des octets peuvent être faux\n";
            const Issue issue = InscrireFichier(FichierAImporter{"écoute", {}, {}}, libelle, t.octets, out, err);
            if (issue == Issue::Importe) ++importes;
            if (issue != Issue::Importe) resultat = std::max(resultat, 1);
            if (issue == Issue::Arret) return false;
        }
        out << std::flush;
        return true;
    };
    bool continuer = true;
    while (continuer && !arreter()) {
        const long n = capture.Lire(bloc);
        if (n < 0) {
            if (capture.Perdue()) {
                mesure.Effacer();
                err << "Écoute interrompue : l'entrée son ne répond plus (débranchée, ou prise par un autre "
                       "programme)\n";
                resultat = 1;
            }
            break;
        }
        if (n == 0) continue;
        const std::span<const float> e(bloc.data(), static_cast<size_t>(n));
        for (size_t i = e.size(); i-- > 0;)
            if (std::fabs(e[i]) >= cassette::kNiveauMinimal) {
                dernierSon = garde.Fin() + static_cast<int64_t>(i) + 1;
                break;
            }
        garde.Ajouter(e);
        if (const std::string avis = faiblesse.Ajouter(e); !avis.empty()) {
            mesure.Effacer();
            err << avis << std::flush;
        }
        mesure.Ajouter(e);
        decodeur.Ajouter(e);
        std::string nom;
        if (decodeur.NomEnCours(nom) && decodeur.DebutOccupe() != nomMontre) {
            nomMontre = decodeur.DebutOccupe();
            mesure.Effacer();
            out << "Lecture de « " << NomAffichable(nom) << " »...\n" << std::flush;
        }
        continuer = traiter(decodeur.Prendre(), false);
        // Only the stretch of the files still to be read is kept, and never more than a few
        // minutes of it.
        const int64_t fin = garde.Fin();
        double depuis = decodeur.Occupe() ? decodeur.DebutOccupe() : static_cast<double>(fin);
        if (!attente.empty()) depuis = std::min(depuis, attente.front().debut * frequence);
        int64_t garder = static_cast<int64_t>(depuis) - static_cast<int64_t>(kGardeAvant * frequence);
        garder = std::max(garder, fin - static_cast<int64_t>(kGardeMax * frequence));
        garde.Oublier(garder);
    }
    if (continuer) {
        decodeur.Terminer();
        traiter(decodeur.Prendre(), true);
    }
    capture.Fermer();
    mesure.Effacer();
    out << "Écoute terminée : " << importes << " fichier(s) importé(s)\n";
    return resultat;
}

}  // namespace depot
