// tombril ecouter on a capture that plays a sound file as if it were live: files into the store
// as they end, each name as soon as its block is read, the level in words, the end on demand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/prefixe_lignes.h"
#include "cassette/decodeur.h"
#include "platform/audio.h"
#include "platform/capture_audio.h"
#include "signaux.h"
#include "store/enregistrements.h"

namespace cassette::test {
namespace {

namespace fs = std::filesystem;

// Each test runs inside its own temporary directory, because the capture file and the store's
// entries, such as 00001, are looked up by relative path. Entries left by one test would otherwise
// upset the numbering another expects.
class Ecoute : public ::testing::Test {
protected:
    void SetUp() override {
        avant = fs::current_path();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char modele[] = "/tmp/tombril_ecoute_XXXXXX";
        ASSERT_NE(::mkdtemp(modele), nullptr);
        dossier = modele;
        fs::current_path(dossier);
    }
    void TearDown() override {
        // Leaves the directory before deleting it, so the process is not left with a working
        // directory that no longer exists.
        fs::current_path(avant);
        fs::remove_all(dossier);
    }
    // The recording as a file, listened to; `arreter` after that many blocks, 0 never.
    int Ecouter(const std::vector<float>& e, const Conditions& c, int arreterApres = 0, bool niveau = false,
                bool accepter = false) {
        plat::EcritureAudio w;
        // Float samples in the file add no rounding of their own; what the listener hears is what
        // Enregistrer produced, already quantised to `c.bits`.
        EXPECT_EQ(plat::CreerWav(w, "capture.wav", static_cast<int>(c.frequence), 1, plat::Profondeur::Flottant), 0);
        EXPECT_EQ(plat::EcrireAudio(w, e.data(), static_cast<long>(e.size())), 0);
        EXPECT_EQ(plat::FermerWav(w), 0);
        const std::unique_ptr<plat::CaptureAudio> capture = plat::CaptureDeFichier("capture.wav");
        int blocs = 0;
        // A test may call this several times, so the streams are emptied to hold only the latest
        // run's messages.
        out.str("");
        err.str("");
        depot::OptionsEcoute options;
        options.accepterDouteux = accepter;
        // The stop callback counts its own calls: with a limit of 32 it answers false 32 times and
        // true on the 33rd. With 0 the test short-circuits and nothing is counted.
        const int code = depot::Ecouter(
            *capture, options, [&] { return arreterApres > 0 && ++blocs > arreterApres; }, niveau, out, err);
        fs::remove("capture.wav");
        return code;
    }
    fs::path avant, dossier;
    std::ostringstream out, err;
};

TEST_F(Ecoute, ChaqueFichierVaAuDepotDesQuIlSeTermineEtLeDommageEstDit) {
    Conditions c;
    c.silenceEntre = 1;
    std::vector<float> e = Enregistrer({Binaire(), Tableau()}, c);
    // 50 ms gone in the second file's data block (its leader runs from 10.8 s to 13 s).
    std::fill(e.begin() + static_cast<long>(14 * c.frequence), e.begin() + static_cast<long>(14.05 * c.frequence),
              0.0f);
    // The code is 1 as soon as one file is refused, even though the other was imported.
    EXPECT_EQ(Ecouter(e, c), 1);
    const std::string o = out.str();
    const size_t nom = o.find("Lecture de « JEU »...\n"), importe = o.find("Importé : fichier 1 (à 0,5 s) → ");
    ASSERT_NE(nom, std::string::npos) << o;
    ASSERT_NE(importe, std::string::npos) << o;
    // The name must be printed before the import line, which shows it is announced while the file
    // is still being read.
    EXPECT_LT(nom, importe) << o;
    EXPECT_NE(o.find("nom « JEU », type 1, binaire chargé en #0400"), std::string::npos) << o;
    EXPECT_NE(err.str().find("Refusé : fichier 2 (à "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("signal interrompu ; rien n'est écrit pour ce fichier"), std::string::npos) << err.str();
    EXPECT_NE(o.find("Écoute terminée : 1 fichier(s) importé(s)"), std::string::npos) << o;
    EXPECT_TRUE(fs::exists("00001"));
    // The refused file must leave no entry behind, not even a partial one.
    EXPECT_FALSE(fs::exists("00002"));
}

TEST_F(Ecoute, ArreteeAuMilieuDUnFichierLeDitCoupe) {
    Conditions c;
    // At 44100 Hz the limit works out to 32 blocks, or 131072 samples, just under 3 s.
    const std::vector<float> e = Enregistrer({Binaire()}, c);
    // About 3 s of 4096-sample blocks: inside the file's data.
    EXPECT_EQ(Ecouter(e, c, static_cast<int>(3 * c.frequence / 4096)), 1);
    EXPECT_NE(err.str().find("l'enregistrement s'arrête au milieu du fichier"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("Écoute terminée : 0 fichier(s) importé(s)"), std::string::npos) << out.str();
    EXPECT_FALSE(fs::exists("00001"));
}

TEST_F(Ecoute, LeNiveauEnMots) {
    struct Cas {
        float amplitude;
        const char* avis;
    };
    // The bracket in "] bon" ties the match to the verdict right after the level display, so "bon"
    // inside another word does not count.
    for (const Cas& k :
         {Cas{0.02f, "trop faible : montez le volume"}, Cas{0.5f, "] bon"}, Cas{1.0f, "saturé : baissez le volume"}}) {
        Conditions c;
        c.amplitude = k.amplitude;
        Ecouter(Enregistrer({Tableau()}, c), c, 0, true);
        EXPECT_NE(err.str().find(k.avis), std::string::npos) << k.amplitude << " : " << err.str();
    }
}

// A live input that gives its samples, then goes away as an unplugged card does.
class CaptureQuiSePerd : public plat::CaptureAudio {
public:
    explicit CaptureQuiSePerd(std::vector<float> e) : e(std::move(e)) {}
    std::string Ouvrir() override { return {}; }
    int Frequence() const override { return 44100; }
    long Lire(std::span<float> sortie) override {
        if (pos >= e.size()) return -1;
        const size_t n = std::min(sortie.size(), e.size() - pos);
        std::copy_n(e.begin() + static_cast<long>(pos), n, sortie.begin());
        pos += n;
        return static_cast<long>(n);
    }
    bool Perdue() const override { return true; }
    void Fermer() override {}

private:
    std::vector<float> e;
    size_t pos = 0;
};

TEST_F(Ecoute, EntreePerdueOuTropFaibleDiteEnMots) {
    Conditions c;
    CaptureQuiSePerd perdue(Enregistrer({Tableau()}, c));
    const int code = depot::Ecouter(
        perdue, {}, [] { return false; }, false, out, err);
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find("Écoute interrompue : l'entrée son ne répond plus"), std::string::npos) << err.str();
    // What came before the loss is kept.
    EXPECT_TRUE(fs::exists("00001"));

    // -72 dB of full scale: below what the decoder reads, said once whether or not the meter shows.
    c.amplitude = 0.00025f;
    Ecouter(Enregistrer({Tableau()}, c), c);
    const std::string e = err.str();
    const size_t avis = e.find("l'entrée son est trop faible pour être lue (crête à -72 dB");
    EXPECT_NE(avis, std::string::npos) << e;
    EXPECT_EQ(e.find("trop faible pour être lue", avis + 60), std::string::npos) << e;
    // A line input with nothing on it, or a clean recording of a good level, is no cause.
    c.amplitude = 0.5f;
    Ecouter(Enregistrer({Tableau()}, c), c);
    EXPECT_EQ(err.str().find("trop faible"), std::string::npos) << err.str();
}

// Hum over a stretch of a file's data block: the first setting fails there, and the samples kept
// since its leader let the high-pass read it whole once they are all in: when the next file's
// leader begins, or when the input has fallen quiet, long before the capture ends.
TEST_F(Ecoute, UnFichierQuiEchoueALaPremiereLectureEstReluAvecSesEchantillons) {
    Conditions c;
    c.silenceEntre = 4;
    std::vector<float> e = Enregistrer({Binaire(), Tableau()}, c);
    const std::vector<FichierTrouve> net = DecoderTout(e, c.frequence);
    ASSERT_EQ(net.size(), 2u);
    const double donnees = net[0].parties[3].instant;
    Ronfler(e, c, donnees + 0.3, donnees + 0.5, 2);
    Decodeur premiere(c.frequence);
    premiere.Ajouter(e);
    ASSERT_FALSE(premiere.Prendre().at(0).Bon());
    ASSERT_TRUE(DecoderTout(e, c.frequence).at(0).Bon());

    // 3 s into the quiet after the first file, before the second file's leader.
    const size_t blocs = static_cast<size_t>((net[0].fin + 3) * c.frequence / 4096);
    CaptureQuiSePerd calme(e);
    size_t lus = 0;
    std::string avantLaFin;
    depot::Ecouter(
        calme, {}, [&] { return ++lus > blocs && (avantLaFin = out.str(), true); }, false, out, err);
    EXPECT_NE(avantLaFin.find("Importé : fichier 1 (à 0,5 s)"), std::string::npos) << avantLaFin << err.str();
    for (const fs::directory_entry& d : fs::directory_iterator(dossier))
        fs::remove_all(d.path());

    // Without the quiet: the second file's leader ends the first one's stretch.
    const size_t quiet = static_cast<size_t>((net[0].fin + 0.7) * c.frequence);
    e.erase(e.begin() + static_cast<long>(quiet), e.begin() + static_cast<long>(quiet + 3 * c.frequence));
    EXPECT_EQ(Ecouter(e, c), 0) << err.str();
    EXPECT_EQ(err.str().find("Refusé"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("Écoute terminée : 2 fichier(s) importé(s)"), std::string::npos) << out.str();
    EXPECT_LT(out.str().find("Importé : fichier 1"), out.str().find("Lecture de « T »")) << out.str();
    std::ifstream f("00001", std::ios::binary);
    EXPECT_EQ(Octets(std::istreambuf_iterator<char>(f), {}), Binaire());
}

// The meter is redrawn in place on the terminal as it changes, though standard error waits for a
// line's end to put the program's name in front of it.
TEST_F(Ecoute, LeNiveauSAfficheAuFurEtAMesure) {
    std::ostringstream vers;
    std::ostream flux(vers.rdbuf());
    {
        const plat::PrefixeLignes prefixe(flux, "tombril");
        flux << "\r\033[KNiveau [####] bon" << std::flush;
        EXPECT_EQ(vers.str(), "\rtombril : \033[KNiveau [####] bon");
        flux << "\r\033[K" << std::flush << "Refusé : x\n";
        EXPECT_EQ(vers.str(), "\rtombril : \033[KNiveau [####] bon\r\033[Ktombril : Refusé : x\n");
    }
}

TEST(CaptureEnDirect, PortAudioSurLePeripheriqueNullDAlsa) {
#ifndef KESTRAN_CAPTURE_EN_DIRECT
    // Reports the test as skipped, so a build without live capture does not look like one that
    // passed.
    GTEST_SKIP() << "construit sans PortAudio";
#else
    const std::unique_ptr<plat::CaptureAudio> capture = plat::CaptureEnDirect("null", 44100);
    ASSERT_NE(capture, nullptr);
    const std::string e = capture->Ouvrir();
    // Ouvrir returns an empty string on success and a reason otherwise. A machine without this
    // device skips the test instead of failing it.
    if (!e.empty()) GTEST_SKIP() << "pas de périphérique « null » d'ALSA dans PortAudio ici : " << e;
    std::vector<float> bloc(1024);
    // Checks only that five reads of 1024 samples report no error; the samples themselves are not
    // looked at.
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(capture->Lire(bloc), 0);
    capture->Fermer();
#endif
}

}  // namespace
}  // namespace cassette::test
