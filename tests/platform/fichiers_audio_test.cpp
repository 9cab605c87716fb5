// The file and sound layers through their interface, as both the POSIX and the Windows adapters
// must give it: positioned reads and writes, a file put in the place of one still open, a second
// name that is refused, and WAV files at every depth read back as they were written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio.h"
#include "platform/fichier.h"
#include "tests/commun/fichiers.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace plat {
namespace {

namespace fs = std::filesystem;

struct Dossier {
    fs::path chemin;
    Dossier() {
        chemin =
            fs::temp_directory_path() / ("kestran-fichiers-" + std::to_string(std::rand()) + "-" +
                                         std::to_string(fs::file_time_type::clock::now().time_since_epoch().count()));
        fs::create_directories(chemin);
    }
    ~Dossier() {
        std::error_code ec;
        fs::remove_all(chemin, ec);
    }
    std::string operator/(const std::string& nom) const { return (chemin / nom).string(); }
};

// Windows 10 replaces a file that is still open (its POSIX rename); Wine cannot.
bool RemplaceUnFichierOuvert() {
#ifdef _WIN32
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
#else
    return true;
#endif
}

using essai::Contenu;

TEST(Fichiers, EcrituresALaPositionRemplacementEtSecondNom) {
    Dossier d;
    Fichier f;
    ASSERT_EQ(OuvrirFichier(f, d / "a", Acces::LectureEcriture, true), 0);
    ASSERT_EQ(EcrireA(f, 4, "EFGH", 4), 0);
    ASSERT_EQ(EcrireA(f, 0, "ABCD", 4), 0);
    char lu[16] = {};
    EXPECT_EQ(LireA(f, 2, lu, sizeof lu), 6) << "a read past the end gives what is there";
    EXPECT_EQ(std::string(lu, 6), "CDEFGH");
    EXPECT_EQ(TailleFichier(f), 8);
    ASSERT_EQ(Tronquer(f, 3), 0);
    EXPECT_EQ(TailleFichier(f), 3);
    EXPECT_EQ(Synchroniser(f), 0);

    // A new file takes the place of the one still open, which keeps its own bytes.
    Fichier neuf;
    ASSERT_EQ(CreerExclusif(neuf, d / "b"), 0);
    ASSERT_EQ(EcrireA(neuf, 0, "NEUF", 4), 0);
    FermerFichier(neuf);
    EXPECT_TRUE(DesigneEncore(f, d / "a"));
    if (!RemplaceUnFichierOuvert()) FermerFichier(f);
    ASSERT_EQ(Renommer(d / "b", d / "a"), 0);
    if (f.Ouvert()) {
        EXPECT_FALSE(DesigneEncore(f, d / "a"));
        EXPECT_EQ(LireA(f, 0, lu, sizeof lu), 3);
    }
    EXPECT_EQ(Contenu(d / "a"), "NEUF");
    FermerFichier(f);

    EXPECT_EQ(CreerExclusif(neuf, d / "a"), EEXIST);
    std::ofstream(fs::path(d / "c")) << "C";
    EXPECT_EQ(Lier(d / "c", d / "a"), EEXIST);
    EXPECT_EQ(Contenu(d / "a"), "NEUF");
    EXPECT_EQ(Lier(d / "c", d / "d"), 0);
    EXPECT_EQ(Contenu(d / "d"), "C");
    EXPECT_EQ(SupprimerFichier(d / "c"), 0);
    EXPECT_EQ(SupprimerFichier(d / "c"), ENOENT);
    EXPECT_EQ(OuvrirFichier(f, d / "absent", Acces::Lecture, false), ENOENT);
}

TEST(Audio, ChaqueProfondeurSeRelitCommeElleAEteEcrite) {
    const std::vector<float> trames = {-1.0f, 1.0f, -0.5f, 0.5f, 0.0f, 0.25f, 0.999f, -0.75f};  // 4 stereo frames
    const struct {
        Profondeur p;
        const char* nom;
        float tolerance;
    } cas[] = {{Profondeur::U8, "u8", 1.0f / 64},
               {Profondeur::S16, "s16", 1.0f / 16000},
               {Profondeur::S24, "s24", 1.0f / 4000000},
               {Profondeur::Flottant, "float", 0.0f}};
    Dossier d;
    for (const auto& c : cas) {
        const std::string chemin = d / (std::string(c.nom) + ".wav");
        EcritureAudio w;
        ASSERT_EQ(CreerWav(w, chemin, 22050, 2, c.p), 0) << c.nom;
        ASSERT_EQ(EcrireAudio(w, trames.data(), 4), 0) << c.nom;
        ASSERT_EQ(FermerWav(w), 0) << c.nom;
        EcritureAudio deja;
        EXPECT_EQ(CreerWav(deja, chemin, 22050, 2, c.p), EEXIST) << c.nom;

        LectureAudio l;
        int err = 0;
        ASSERT_EQ(OuvrirLectureAudio(l, chemin, err), "") << c.nom;
        EXPECT_EQ(l.frequence, 22050) << c.nom;
        EXPECT_EQ(l.canaux, 2) << c.nom;
        EXPECT_EQ(l.trames, 4) << c.nom;
        std::vector<float> relu(16, 9.0f);
        EXPECT_EQ(LireAudio(l, relu.data(), 8), 4) << c.nom;
        for (size_t i = 0; i < trames.size(); ++i)
            EXPECT_NEAR(relu[i], trames[i], c.tolerance + 1e-6) << c.nom << " sample " << i;
        EXPECT_EQ(LireAudio(l, relu.data(), 8), 0) << c.nom << ": the end";
        ASSERT_TRUE(RembobinerAudio(l));
        EXPECT_EQ(LireAudio(l, relu.data(), 1), 1) << c.nom;
        EXPECT_NEAR(relu[0], -1.0f, c.tolerance + 1e-6) << c.nom;
        FermerAudio(l);
    }
    // Not a sound file at all, and an empty one: refused with the reason.
    std::ofstream(fs::path(d / "texte.wav")) << "ceci n'est pas un son";
    std::ofstream(fs::path(d / "vide.wav"));
    LectureAudio l;
    int err = 0;
    EXPECT_NE(OuvrirLectureAudio(l, d / "texte.wav", err), "");
    EXPECT_EQ(OuvrirLectureAudio(l, d / "vide.wav", err), "fichier vide");
}

}  // namespace
}  // namespace plat
