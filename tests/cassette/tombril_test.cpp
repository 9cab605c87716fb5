// tombril import and export --wav run as a program, on recordings written as sound files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

#include "cassette/decodeur.h"
#include "cassette/encodeur.h"
#include "cassette/fichier_dai.h"
#include "cassette/signal.h"
#include "platform/audio.h"
#include "signaux.h"
#include "tests/commun/dossier_temporaire.h"

#ifdef TOMBRIL_BIN

namespace cassette::test {
namespace {

namespace fs = std::filesystem;

// What one run of the program left behind. `code` is the exit status, or -1 when the shell did not
// exit normally, a value no test expects.
struct Sortie {
    int code = -1;
    std::string out, err;
};

// Read in binary so that data files can be compared byte for byte through std::string. A file that
// cannot be opened reads as an empty string.
std::string LireTexte(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the program is started on it.
void EcrireOctets(const fs::path& p, const Octets& o) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(o.data()), static_cast<long>(o.size()));
}

// `e` must have been made with the same `c`: the header takes its rate, channels and depth from
// there, and the frame count is the number of floats divided by the channels. A failed ASSERT
// leaves this helper only; the calling test goes on.
void EcrireWav(const fs::path& p, const std::vector<float>& e, const Conditions& c) {
    plat::EcritureAudio w;
    const plat::Profondeur profondeur = c.bits == 8    ? plat::Profondeur::U8
                                        : c.bits == 24 ? plat::Profondeur::S24
                                        : c.bits == 0  ? plat::Profondeur::Flottant
                                                       : plat::Profondeur::S16;
    ASSERT_EQ(plat::CreerWav(w, p.string(), static_cast<int>(c.frequence), c.canaux, profondeur), 0) << p;
    ASSERT_EQ(plat::EcrireAudio(w, e.data(), static_cast<long>(e.size()) / c.canaux), 0);
    ASSERT_EQ(plat::FermerWav(w), 0);
}

// Gives each test a fresh directory that serves both as the program's working directory and as its
// store, so record and file numbers start over and the tests can expect exact ones. Everything in
// it goes at the end, recordings included.
class Tombril : public ::testing::Test {
protected:
    void SetUp() override { dossier = essai::CreerDossierTemporaire("tombril_cassette"); }
    void TearDown() override { fs::remove_all(dossier); }

    // Bounded, so that a regression that waits (on a FIFO, say) fails instead of hanging.
    Sortie Lancer(const std::string& args) {
        // `args` reaches the shell unquoted, so a test can pass several words and do its own
        // quoting, as with --name 'Mon tableau'. When the time runs out, timeout exits with 124,
        // which differs from the 0, 1 and 2 the tests expect. Standard input is empty, so a
        // question from the program could not wait for an answer.
        const std::string commande = "cd '" + dossier.string() + "' && timeout 120 '" TOMBRIL_BIN "' " + args +
                                     " >sortie.txt 2>erreurs.txt </dev/null";
        const int etat = std::system(commande.c_str());
        Sortie s;
        s.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
        s.out = LireTexte(dossier / "sortie.txt");
        s.err = LireTexte(dossier / "erreurs.txt");
        fs::remove(dossier / "sortie.txt");
        fs::remove(dossier / "erreurs.txt");
        return s;
    }

    // What the store holds: TOC and the data files.
    std::vector<std::string> Depot() const {
        std::vector<std::string> noms;
        for (const auto& e : fs::directory_iterator(dossier)) {
            const std::string n = e.path().filename().string();
            // Only TOC and names of exactly five digits count, so the recordings and .dai files a
            // test puts in the same directory do not show up.
            if (n == "TOC" || (n.size() == 5 && n.find_first_not_of("0123456789") == std::string::npos))
                noms.push_back(n);
        }
        // Directory order is unspecified. Once sorted, digits come before letters: 00001, 00002,
        // TOC.
        std::sort(noms.begin(), noms.end());
        return noms;
    }

    fs::path dossier;
};

// Round trip through sound: a .dai file is imported, exported as a WAV and imported again at three
// rates, one of them with --inverse. Each copy must hold the same bytes as the first data file,
// 00001.
TEST_F(Tombril, ExportWavPuisImportRedonneLeMemeFichierDeDonnees) {
    EcrireOctets(dossier / "jeu.dai", Binaire());
    Sortie s = Lancer("import jeu.dai");
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_NE(s.out.find("nom « JEU », type 1, binaire chargé en #0400"), std::string::npos) << s.out;

    struct Cas {
        const char* options;
        const char* attendu;
    };
    const Cas cas[] = {
        {"", "44100 Hz"}, {"--frequence 22050 --inverse", "22050 Hz"}, {"--frequence=96000", "96000 Hz"}};
    int numero = 1;
    for (const Cas& c : cas) {
        // Export refuses an existing target, as the end of this test checks, so the previous
        // case's recording has to go first.
        fs::remove(dossier / "copie.wav");
        s = Lancer(std::string("export --wav ") + c.options + " JEU copie.wav");
        ASSERT_EQ(s.code, 0) << c.options << " : " << s.err;
        EXPECT_NE(s.out.find(c.attendu), std::string::npos) << s.out;
        s = Lancer("import copie.wav");
        ASSERT_EQ(s.code, 0) << c.options << " : " << s.err;
        EXPECT_NE(s.out.find("Trouvé : copie.wav (fichier 1, à 0,5 s) : binaire chargé en #0400 « JEU », blocs de "
                             "3, 2 et 500 octets"),
                  std::string::npos)
            << s.out;
        char donnees[6];
        // jeu.dai took 00001, so the copies are 00002, 00003 and 00004: importing a name already
        // in the store adds a data file and replaces none.
        std::snprintf(donnees, sizeof donnees, "%05d", ++numero);
        EXPECT_EQ(LireTexte(dossier / donnees), LireTexte(dossier / "00001")) << c.options;
    }
    // The recording is never written over.
    s = Lancer("export --wav JEU copie.wav");
    EXPECT_EQ(s.code, 1);
    EXPECT_NE(s.err.find("le fichier existe déjà"), std::string::npos) << s.err;
}

// The half-periods of the exported recording, in samples, as a zero crossing sees them; highs
// are the ROM's high level, which a real DAI writes as negative samples.
std::vector<std::pair<bool, double>> DemiPeriodes(const fs::path& wav, int& frequence) {
    plat::LectureAudio l;
    int systeme = 0;
    // EXPECT and not ASSERT here: gtest's fatal checks return without a value, which a function
    // with a result does not allow.
    EXPECT_EQ(plat::OuvrirLectureAudio(l, wav.string(), systeme), "");
    frequence = l.frequence;
    std::vector<float> e(static_cast<size_t>(l.trames));
    EXPECT_EQ(plat::LireAudio(l, e.data(), l.trames), l.trames);
    plat::FermerAudio(l);
    std::vector<std::pair<bool, double>> r;
    double dernier = -1;
    for (size_t i = 1; i < e.size(); ++i) {
        if ((e[i - 1] < 0) == (e[i] < 0) || e[i] == 0) continue;
        // The crossing is placed between the two samples by linear interpolation: 0.3 then -0.1
        // gives 0.3 / 0.4, so 0.75 of a sample after the first. Without it, rounding to whole
        // samples would use up the one-sample tolerance of the test below.
        const double t = static_cast<double>(i - 1) + e[i - 1] / (e[i - 1] - e[i]);
        // `dernier` is negative until a first crossing is seen, so the stretch before it, which
        // has no known start, is left out.
        if (dernier >= 0) r.push_back({e[i] >= 0, t - dernier});  // high until the signal goes up
        dernier = t;
    }
    return r;
}

// Measures the exported WAV against the encoder's own tables: the leader, the sync bit and the
// first two bytes half-period by half-period, then the last low of every byte in the file. Each
// expected time is in cycles and is turned into samples by `parCycle`.
TEST_F(Tombril, LeWavExporteALesDemiPeriodesDuDai) {
    EcrireOctets(dossier / "b.dai", Basic());
    ASSERT_EQ(Lancer("import b.dai").code, 0);
    // 2 is the record number that the first import into an empty store receives; its data file is
    // 00001.
    ASSERT_EQ(Lancer("export --wav 2 b.wav").code, 0);
    int frequence = 0;
    const auto d = DemiPeriodes(dossier / "b.wav", frequence);
    ASSERT_EQ(frequence, 44100);
    const double parCycle = frequence / kCyclesParSeconde;

    // The leader's bits, from the first whole one: high, low, high, low.
    ASSERT_GT(d.size(), 5000u);
    // Everything below relies on this phase: a bit is four half-periods, so with a high at index 0
    // the highs stay on even indices and each bit starts on a multiple of four.
    ASSERT_TRUE(d[0].first);
    size_t i = 0;
    for (; i < 4 * 2000; i += 4) {
        const FormeBit& f = kBitAmorce;
        const double attendu[] = {f.a * parCycle, f.b * parCycle, f.c * parCycle, f.d * parCycle};
        for (size_t k = 0; k < 4; ++k) {
            ASSERT_EQ(d[i + k].first, k % 2 == 0) << i + k;
            ASSERT_NEAR(d[i + k].second, attendu[k], 1.0) << "amorce, demi-période " << i + k;
        }
    }
    // Skips the rest of the leader one whole bit at a time, up to the sync bit, whose first high
    // is a long one. With leader highs of 283.5 µs the threshold is about 369 µs, well under the
    // long high's 463.5 µs.
    while (d[i].second < 1.3 * kBitAmorce.a * parCycle)
        i += 4;
    const size_t debutSync = i;
    // The sync bit, 0x55 and the BASIC type byte 0x30, bit by bit; a byte's last low may be longer.
    const std::string bits =
        "1"
        "01010101"
        "00110000";
    for (size_t b = 0; b < bits.size(); ++b, i += 4) {
        const FormeBit& f = bits[b] == '1' ? kBit1 : kBit0;
        const double attendu[] = {f.a * parCycle, f.b * parCycle, f.c * parCycle, f.d * parCycle};
        for (size_t k = 0; k < 4; ++k) {
            ASSERT_EQ(d[i + k].first, k % 2 == 0) << "bit " << b;
            // b is 0 for the sync bit, 8 for the last bit of 0x55 and 16 for the last of the type
            // byte. Their closing low only has a lower bound here; the loop over the bytes checks
            // the type byte's exactly.
            if (k == 3 && b % 8 == 0) {
                EXPECT_GE(d[i + k].second, attendu[k] - 1.0) << "bit " << b;
                continue;
            }
            EXPECT_NEAR(d[i + k].second, attendu[k], 1.0) << "bit " << b << ", demi-période " << k;
        }
    }
    // Every byte's last low: the block-end one after each block's checksum, else the byte-end one.
    const Octets f = Basic();
    const BlocsDAI blocs = LireBlocs(f);
    ASSERT_TRUE(blocs.complet);
    const Profil profil;
    for (size_t octet = 0; octet < f.size(); ++octet) {
        bool finDeBloc = false;
        // A block's data checksum comes right after its data, at start plus length. The name
        // ENVAHISSEURS starts at byte 4 and has 12 letters, so byte 16 ends that block. The
        // length's checksum, byte 3, is an ordinary byte end.
        for (size_t k = 0; k < blocs.debut.size(); ++k)
            finDeBloc = finDeBloc || octet == blocs.debut[k] + blocs.longueur[k];
        // Nine bits, the sync and 0x55, come before the file's first byte: 36 half-periods. A byte
        // takes 32, the last of them at offset 31, so the type byte's closing low is 67 after the
        // sync bit's start.
        const size_t dernierBas = debutSync + 4 * 9 + 32 * octet + 31;
        ASSERT_LT(dernierBas, d.size());
        ASSERT_FALSE(d[dernierBas].first) << octet;
        EXPECT_NEAR(d[dernierBas].second, (finDeBloc ? profil.basFinBloc : profil.basFinOctet) * parCycle, 1.0)
            << "octet " << octet << (finDeBloc ? ", checksum d'un bloc" : "");
    }
}

// Runs the import on one bad input after another and checks three things each time: exit code 1, a
// message that starts with the expected words, and a store where not even a TOC has appeared.
TEST_F(Tombril, EntreesMauvaisesRefuseesSansRienEcrire) {
    Conditions c;
    std::vector<float> enregistrement = Enregistrer({Binaire()}, c);
    // Half the samples leaves the cut inside the third block, whose 500 bytes make up most of the
    // recording.
    std::vector<float> tronque(enregistrement.begin(),
                               enregistrement.begin() + static_cast<long>(enregistrement.size() / 2));
    Octets type33 = Binaire();
    // The type byte is covered by no checksum, so changing it leaves three correct blocks and an
    // unknown type as the one thing to refuse.
    type33[0] = 0x33;
    std::vector<float> silence(static_cast<size_t>(3 * c.frequence), 0.0f);
    std::vector<float> musique;
    for (int i = 0; i < 4 * c.frequence; ++i) {
        const double t = i / c.frequence;
        // Four notes a second going up by semitones from 220 Hz and starting over every 3 s: at 1
        // s the step is 4, so about 277 Hz. A second tone at 1.5 times the note keeps it from
        // being a plain sine.
        const double f = 220 * std::pow(2.0, static_cast<int>(t * 4) % 12 / 12.0);
        musique.push_back(static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * f * t) +
                                             0.2 * std::sin(2 * std::numbers::pi * 1.5 * f * t)));
    }
    EcrireOctets(dossier / "vide.wav", {});
    EcrireOctets(dossier / "texte.wav", Octets(200, 'x'));
    EcrireWav(dossier / "silence.wav", silence, c);
    EcrireWav(dossier / "musique.flac.wav", musique, c);
    EcrireWav(dossier / "tronque.wav", tronque, c);
    EcrireWav(dossier / "type.wav", Enregistrer({type33}, c), c);
    EcrireOctets(dossier / "vide_donnees.dai", FichierCassette(0x31, "X", {0x00, 0x04}, {}));
    Conditions faible;  // -72 dB, as floats: below the decoder's least level
    faible.amplitude = 0.00025f;
    // Stored as floats because this level is only about 8 steps of a 16-bit sample, and rounding
    // would distort it.
    faible.bits = 0;
    EcrireWav(dossier / "faible.wav", Enregistrer({Binaire()}, faible), faible);

    struct Cas {
        const char* fichier;
        const char* message;
    };
    const Cas cas[] = {
        {"vide.wav", "Refusé : vide.wav : fichier vide"},
        {"texte.wav", "Refusé : texte.wav : format audio non reconnu"},
        {"absent.wav", "Refusé : absent.wav : lecture impossible : fichier ou dossier introuvable"},
        {"silence.wav", "Refusé : silence.wav : aucun fichier DAI trouvé dans l'enregistrement (pas d'amorce"},
        {"faible.wav",
         "Refusé : faible.wav : aucun fichier DAI trouvé dans l'enregistrement : le signal est trop faible (crête à "
         "-71 dB de la pleine échelle) ; enregistrez-le plus fort"},
        {"musique.flac.wav", "Refusé : musique.flac.wav : aucun fichier DAI trouvé"},
        {"tronque.wav", "Refusé : tronque.wav (fichier 1, à 0,5 s) : bloc 3 (octet "},
        {"type.wav", "Refusé : type.wav (fichier 1, à 0,5 s) : octet de type 0x33 inconnu"},
        {"vide_donnees.dai",
         "Refusé : vide_donnees.dai : bloc 3 (qui commence à l'octet 13) : bloc de données de longueur nulle, que le"
         " chargeur du DAI prendrait pour 65536 octets"},
    };
    for (const Cas& k : cas) {
        const Sortie s = Lancer(std::string("import ") + k.fichier);
        EXPECT_EQ(s.code, 1) << k.fichier;
        // rfind with position 0 tests for a prefix, so the refusal must be the first thing
        // written. The table can stop a message early where a figure such as a byte offset
        // follows.
        EXPECT_EQ(s.err.rfind("tombril : " + std::string(k.message), 0), 0u) << k.fichier << " : " << s.err;
        EXPECT_EQ(s.out.find("Importé"), std::string::npos) << k.fichier << " : " << s.out;
        EXPECT_TRUE(Depot().empty()) << k.fichier;
    }
    EXPECT_NE(Lancer("import tronque.wav").err.find("l'enregistrement s'arrête au milieu du fichier"),
              std::string::npos);
}

// One damaged file among three must not cost the other two. The same recording is tried with
// --essai, then on its silent channel, then imported for good.
TEST_F(Tombril, TroisFichiersDontUnCoupeEnStereo) {
    Conditions c;
    c.canaux = 2;
    c.bits = 8;
    c.ronflement = true;
    c.silenceEntre = 2;
    const std::vector<Octets> fichiers = {Basic(), Binaire(), Tableau()};
    std::vector<float> e = Enregistrer(fichiers, c);
    // The signal goes to the right channel; the left keeps a little hiss.
    for (size_t i = 0; i + 1 < e.size(); i += 2)
        std::swap(e[i], e[i + 1]);
    // The first file ends at about 7.6 s; after 2 s of hum, the second one's leader runs from
    // 10.1 s to 12.9 s and its data block to about 18.9 s: 50 ms gone in the middle of it.
    const double coupure = 15.5;
    // Doubling after the conversion keeps the index even, on a left sample, so both channels are
    // zeroed over the same frames: from frame 683550, index 1367100.
    const size_t debut = 2 * static_cast<size_t>(coupure * c.frequence);
    for (size_t i = debut; i < debut + 2 * static_cast<size_t>(0.05 * c.frequence); ++i)
        e[i] = 0;
    EcrireWav(dossier / "trois.wav", e, c);

    Sortie s = Lancer("import --essai trois.wav");
    // A refused file makes the exit code 1 even though the two others are found, in a trial run as
    // in the real import below.
    EXPECT_EQ(s.code, 1);
    EXPECT_TRUE(Depot().empty());
    EXPECT_NE(s.out.find("Trouvé : trois.wav (fichier 1, à 0,5 s) : programme BASIC « ENVAHISSEURS »"),
              std::string::npos)
        << s.out;
    EXPECT_NE(s.out.find("Trouvé : trois.wav (fichier 3, "), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("tableau d'entiers « T », blocs de 1, 1 et 200 octets"), std::string::npos) << s.out;

    // After the swap the left channel carries none of the signal, so asking for it alone must find
    // no file.
    s = Lancer("import --canal gauche trois.wav");
    EXPECT_EQ(s.code, 1);
    EXPECT_NE(s.err.find("aucun fichier DAI trouvé"), std::string::npos) << s.err;

    s = Lancer("import trois.wav");
    EXPECT_EQ(s.code, 1);
    // The refused file uses up no number: the third file of the recording becomes 00002, right
    // after the first.
    EXPECT_EQ(Depot(), (std::vector<std::string>{"00001", "00002", "TOC"}));
    EXPECT_EQ(LireTexte(dossier / "00001"), std::string(fichiers[0].begin(), fichiers[0].end()));
    EXPECT_EQ(LireTexte(dossier / "00002"), std::string(fichiers[2].begin(), fichiers[2].end()));
    EXPECT_NE(s.err.find("Refusé : trois.wav (fichier 2, à "), std::string::npos) << s.err;
    EXPECT_NE(s.err.find(") : bloc 3 (octet "), std::string::npos) << s.err;
    EXPECT_NE(s.err.find(", à 15,5 s) : signal interrompu ; rien n'est écrit pour ce fichier"), std::string::npos)
        << s.err;
    EXPECT_NE(s.out.find("Importé : trois.wav (fichier 3, "), std::string::npos) << s.out;
}

// Covers where a name comes from: the file's first block, the name of the file on disk when that
// block is empty, or --name, which wins over the name in the recording.
TEST_F(Tombril, NomDuFichierPourUnFichierSansNomEtNomDonne) {
    EcrireOctets(dossier / "sans_nom.dai", FichierCassette(0x30, "", {1, 2}, {3}));
    Conditions c;
    EcrireWav(dossier / "un.wav", Enregistrer({Tableau()}, c), c);
    Sortie s = Lancer("import --essai sans_nom.dai un.wav");
    EXPECT_EQ(s.code, 0) << s.err;
    // The whole output is compared, not a part of it, so any change to the wording, the profile
    // figures or the order of the lines has to be made here too.
    EXPECT_EQ(s.out,
              "Trouvé : sans_nom.dai : programme BASIC, sans nom, blocs de 0, 2 et 1 octets\n"
              "Trouvé : un.wav (fichier 1, à 0,5 s) : tableau d'entiers « T », blocs de 1, 1 et 200 octets\n"
              "  profil : haut d'amorce 282 µs (0,99), hauts de données 283 et 462 µs (1,00 et 1,00 × ceux du DAI), "
              "vitesse 100 %, haut positif (les émulateurs)\n"
              "  0 bit(s) peu nets ; lu avec : réglages ordinaires\n"
              "2 fichier(s) correct(s) sur 2 ; essai : rien n'est écrit\n");
    EXPECT_TRUE(Depot().empty());

    s = Lancer("import sans_nom.dai");
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_NE(s.out.find("nom « sans_nom.dai », type 0, programme BASIC"), std::string::npos) << s.out;

    s = Lancer("import --name 'Mon tableau' un.wav");
    ASSERT_EQ(s.code, 0) << s.err;
    // sans_nom.dai has just taken record 2 and file 00001, hence 3 and 00002. The two --essai
    // lines before it must have used no number.
    EXPECT_NE(s.out.find("Importé : un.wav (fichier 1, à 0,5 s) → enregistrement 3, fichier 00002, nom « Mon "
                         "tableau », type 2, tableau d'entiers"),
              std::string::npos)
        << s.out;
}

// Imports one small file from three kinds of recording and compares the stored bytes with the
// original. Going through the written file also checks that the rate, depth and channel count are
// read back from its header.
TEST_F(Tombril, ProfondeursFrequencesEtCanaux) {
    struct Cas {
        const char* fichier;
        const char* options;
        Conditions c;
    };
    Conditions vingtQuatre, flottant, stereo;
    vingtQuatre.bits = 24;
    vingtQuatre.frequence = 96000;
    flottant.bits = 0;
    flottant.frequence = 11025;
    // Reversed polarity with no option on the command line: the import has to work out by itself
    // which side is high.
    flottant.hautPositif = false;
    stereo.canaux = 2;
    stereo.frequence = 48000;
    const Cas cas[] = {
        {"p24.wav", "", vingtQuatre}, {"flottant.wav", "", flottant}, {"stereo.wav", "--canal mix ", stereo}};
    int numero = 0;
    for (const Cas& k : cas) {
        EcrireWav(dossier / k.fichier, Enregistrer({Tableau()}, k.c), k.c);
        const Sortie s = Lancer(std::string("import ") + k.options + k.fichier);
        ASSERT_EQ(s.code, 0) << k.fichier << " : " << s.err;
        char donnees[12];
        std::snprintf(donnees, sizeof donnees, "%05d", ++numero);
        const Octets t = Tableau();
        EXPECT_EQ(LireTexte(dossier / donnees), std::string(t.begin(), t.end())) << k.fichier;
    }
}

// --name can serve only one file. Two are in the recording but just one is good, so the name goes
// to that one, and the refused file must not set off a warning about it.
TEST_F(Tombril, UnFichierBonEtUnAbimeAvecNameLeNomVaAuBonSansAvertissement) {
    Conditions c;
    c.silenceEntre = 1;
    std::vector<float> e = Enregistrer({Binaire(), Tableau()}, c);
    // 50 ms gone in the first file's data block, at about 2.9 s.
    std::fill(e.begin() + static_cast<long>(2.9 * c.frequence), e.begin() + static_cast<long>(2.95 * c.frequence),
              0.0f);
    EcrireWav(dossier / "deux.wav", e, c);
    const Sortie s = Lancer("import --name NOUVEAU deux.wav");
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.err.find("Attention"), std::string::npos) << s.err;
    EXPECT_NE(s.err.find("Refusé : deux.wav (fichier 1, "), std::string::npos) << s.err;
    EXPECT_NE(s.out.find("Importé : deux.wav (fichier 2, "), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("nom « NOUVEAU », type 2, tableau d'entiers"), std::string::npos) << s.out;
}

// Inputs whose name or content could mislead the choice between sound and data: a data file with a
// sound extension, named pipes, and files that begin like MP3s and hold random bytes.
TEST_F(Tombril, FichiersQueLeSonRevendiqueOuQuiNeSontPasOrdinaires) {
    // A DAI data file under an extension the sound library also knows (headerless samples).
    EcrireOctets(dossier / "PROG.raw", Binaire());
    Sortie s = Lancer("import PROG.raw");
    EXPECT_EQ(s.code, 0) << s.err;
    EXPECT_NE(s.out.find("Importé : PROG.raw → enregistrement 2, fichier 00001, nom « JEU »"), std::string::npos)
        << s.out;

    // A FIFO with no writer is refused at once, whatever its name and the mode.
    for (const char* nom : {"tube.wav", "tube.dai"}) {
        // Opening a pipe for reading normally blocks until something opens it for writing, and
        // nothing does here. The check on the kind of file therefore has to come before any open.
        ASSERT_EQ(::mkfifo((dossier / nom).c_str(), 0600), 0) << nom;
        for (const char* mode : {"import", "import --essai", "import --analyse"}) {
            s = Lancer(std::string(mode) + " " + nom);
            EXPECT_EQ(s.code, 1) << mode << " " << nom;
            EXPECT_EQ(s.err.rfind("tombril : Refusé : " + std::string(nom) + " : ", 0), 0u) << s.err;
            EXPECT_NE(s.err.find("ce n'est pas un fichier ordinaire"), std::string::npos)
                << mode << " " << nom << " : " << s.err;
        }
    }

    // Fake MP3s, which set the sound library's decoder talking as it opens them or reads them:
    // one line, tombril's own, and none of its notes.
    std::mt19937 g(3);
    auto entete = [](Octets& o) { o.insert(o.end(), {0xFF, 0xFB, 0x90, 0x64}); };
    Octets unEntete, desTrames;
    entete(unEntete);
    for (int i = 0; i < 4000; ++i)
        unEntete.push_back(static_cast<uint8_t>(g()));
    // 4 fixed bytes and 413 random ones make 417 a frame, so the header comes back at a steady
    // distance 50 times, while the other file has it once, before 4000 random bytes.
    for (int trame = 0; trame < 50; ++trame) {
        entete(desTrames);
        for (int i = 0; i < 413; ++i)
            desTrames.push_back(static_cast<uint8_t>(g()));
    }
    EcrireOctets(dossier / "entete.mp3", unEntete);
    EcrireOctets(dossier / "trames.mp3", desTrames);
    for (const char* faux : {"entete.mp3", "trames.mp3"}) {
        s = Lancer(std::string("import ") + faux);
        EXPECT_EQ(s.code, 1) << faux;
        // One newline in all means one message: any text the sound library wrote to standard error
        // would add to the count.
        EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << s.err;
        EXPECT_EQ(s.err.rfind("tombril : Refusé : " + std::string(faux) + " : ", 0), 0u) << s.err;
    }
}

// Follows a two-block file through import, export and re-import. The first two steps succeed with
// a warning, since the file can be stored; reading it back from sound fails, because a cassette
// file needs three blocks.
TEST_F(Tombril, UnFichierDeDeuxBlocsDitPourquoiIlNeRevientPasDeLaCassette) {
    // Two blocks only: the name and the data, without the middle one.
    Octets deux{kTypeBasic};
    for (const Octets& bloc : {Octets{'D', 'E', 'U', 'X'}, Octets{1, 2, 3, 4, 5}}) {
        // Both blocks are shorter than 256 bytes, so the high byte of the length is 0. The file is
        // 1 + 8 + 9 = 18 bytes long.
        const Octets longueur{0, static_cast<uint8_t>(bloc.size())};
        deux.insert(deux.end(), longueur.begin(), longueur.end());
        deux.push_back(ChecksumDAI(longueur));
        deux.insert(deux.end(), bloc.begin(), bloc.end());
        deux.push_back(ChecksumDAI(bloc));
    }
    EcrireOctets(dossier / "deux.dai", deux);
    Sortie s = Lancer("import deux.dai");
    ASSERT_EQ(s.code, 0) << s.err;
    const std::string avertissement = "n'a pas les trois blocs d'un fichier de cassette";
    EXPECT_NE(s.err.find("Attention : deux.dai " + avertissement), std::string::npos) << s.err;
    s = Lancer("export --wav DEUX deux.wav");
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_NE(s.err.find(avertissement), std::string::npos) << s.err;
    s = Lancer("import deux.wav");
    EXPECT_EQ(s.code, 1);
    EXPECT_NE(s.err.find("le fichier s'arrête après 2 blocs, alors qu'un fichier de cassette DAI en a trois"),
              std::string::npos)
        << s.err;
}

TEST_F(Tombril, ExportWavAuFormatQueNommeLExtension) {
    EcrireOctets(dossier / "t.dai", Tableau());
    ASSERT_EQ(Lancer("import t.dai").code, 0);
    struct Cas {
        const char* fichier;
        const char* entete;  // the format's first bytes
    };
    // t.son stands for an extension that names no known format: it gets a WAV, like t.wav.
    const Cas cas[] = {{"t.flac", "fLaC"}, {"t.aiff", "FORM"}, {"t.wav", "RIFF"}, {"t.son", "RIFF"}};
    for (const Cas& k : cas) {
        Sortie s = Lancer(std::string("export --wav T ") + k.fichier);
        ASSERT_EQ(s.code, 0) << k.fichier << " : " << s.err;
        EXPECT_EQ(LireTexte(dossier / k.fichier).substr(0, 4), k.entete) << k.fichier;
    }
    Sortie s = Lancer("import --essai t.flac");
    EXPECT_EQ(s.code, 0) << s.err;
    EXPECT_NE(s.out.find("tableau d'entiers « T »"), std::string::npos) << s.out;
    for (const char* refuse : {"t.mp3", "t.ogg"}) {
        s = Lancer(std::string("export --wav T ") + refuse);
        // Exit code 2 here, not the 1 of a refused import or an existing target, and no file may
        // be left under the refused name.
        EXPECT_EQ(s.code, 2) << refuse;
        EXPECT_NE(s.err.find("pas le format que nomme « " + std::string(refuse) + " »"), std::string::npos) << s.err;
        EXPECT_FALSE(fs::exists(dossier / refuse)) << refuse;
    }
}

// Checks the half-period table of --analyse on a recording without noise, where each kind of
// half-period must fall in one known 20 µs class and the classes between stay empty.
TEST_F(Tombril, AnalyseMontreLesDemiPeriodesSansRienEcrire) {
    Conditions c;
    EcrireWav(dossier / "t.wav", Enregistrer({Tableau()}, c), c);
    const Sortie s = Lancer("import --analyse t.wav");
    ASSERT_EQ(s.code, 0) << s.err;
    EXPECT_TRUE(Depot().empty());
    EXPECT_EQ(s.out.rfind("Demi-périodes de t.wav :\n", 0), 0u) << s.out;
    // Returns the table line of one class, without its newline, or an empty string when the class
    // is not listed. The newline and two spaces before it tie the match to the start of a line.
    auto ligne = [&](const std::string& classe) {
        const size_t debut = s.out.find("\n  " + classe + " ");
        return debut == std::string::npos ? std::string()
                                          : s.out.substr(debut + 1, s.out.find('\n', debut + 1) - debut - 1);
    };
    // Highs above zero: the leader's and the short data highs (283.5 µs), with the leader's
    // first lows (296 µs); the long highs (463.5 µs) with the lows after them (476 µs); the short
    // lows (212.5 µs) alone.
    for (const char* classe : {"280-300", "460-480"}) {
        // # marks the half-periods above zero and = those below. Both of these classes hold highs
        // and lows, so both signs must be there.
        EXPECT_NE(ligne(classe).find("#"), std::string::npos) << classe << "\n" << s.out;
        EXPECT_NE(ligne(classe).find("="), std::string::npos) << classe << "\n" << s.out;
    }
    EXPECT_EQ(ligne("200-220").find("#"), std::string::npos) << s.out;
    EXPECT_NE(ligne("200-220").find("="), std::string::npos) << s.out;
    // This class lies between the short and the long half-periods, so it must not be listed at
    // all.
    EXPECT_EQ(ligne("360-380"), "") << s.out;
}

TEST_F(Tombril, DouteuxRefusePuisAccepteSurDemande) {
    // 8 kHz, 7 % fast, 12 dB of hiss: a file whose checksums pass with unclear bits that no
    // second reading confirms, found among seeded cases.
    Profil bref;
    // A short leader keeps each of the many recordings small and quick to decode.
    bref.bitsAmorce = 120;
    // The values drawn by std::normal_distribution depend on the standard library, so one fixed
    // seed would not give the same hiss everywhere. The search takes the first seed that works and
    // stops there.
    for (unsigned graine = 1; graine < 400; ++graine) {
        Conditions c;
        c.frequence = 8000;
        c.vitesse = 1.07;
        // At 12 dB and an amplitude of 0.8 the noise has a deviation of about 0.2, a quarter of
        // the signal.
        c.rsb = 12;
        c.graine = graine;
        c.profil = bref;
        const std::vector<float> e = Enregistrer({Binaire()}, c);
        // The decoder is called directly to sort the seeds, which avoids a file and a process for
        // each. The program is run only on the recording kept, and must then reach the same
        // verdict from the WAV.
        const std::vector<FichierTrouve> t = DecoderTout(e, c.frequence);
        if (t.size() != 1 || t[0].defaut != Defaut::Douteux) continue;
        EcrireWav(dossier / "douteux.wav", e, c);
        Sortie s = Lancer("import douteux.wav");
        EXPECT_EQ(s.code, 1);
        EXPECT_NE(s.err.find("bit(s) peu nets, checksums justes, mais"), std::string::npos) << s.err;
        EXPECT_NE(s.err.find("--accepter-douteux pour l'importer quand même"), std::string::npos) << s.err;
        EXPECT_TRUE(Depot().empty());
        // The same recording goes through with the option: exit code 0, but still a warning that
        // bytes may be wrong.
        s = Lancer("import --accepter-douteux douteux.wav");
        EXPECT_EQ(s.code, 0) << s.err;
        EXPECT_NE(s.err.find("importé quand même (--accepter-douteux) : des octets peuvent être faux"),
                  std::string::npos)
            << s.err;
        EXPECT_NE(s.out.find("Importé : douteux.wav (fichier 1, "), std::string::npos) << s.out;
        return;
    }
    FAIL() << "aucun cas douteux parmi les graines essayées";
}

}  // namespace
}  // namespace cassette::test

#endif
