#include "store/lecture_toc.h"

#include <cerrno>

#include "platform/cp437.h"
#include "platform/fichier.h"
#include "platform/verrous.h"
#include "store/systeme.h"

namespace depot {

namespace {

bool LireRecord(plat::Fichier& f, int16_t numero, uint8_t* tampon) {
    const int64_t position = (static_cast<int64_t>(numero) - 1) * cat::kLongueurEnregTOC;
    return plat::LireA(f, position, tampon, cat::kLongueurEnregTOC) == cat::kLongueurEnregTOC;
}

void Parcourir(plat::Fichier& f, Catalogue& c) {
    const int64_t taille = plat::TailleFichier(f);
    uint8_t tampon[cat::kLongueurEnregTOC];
    if (taille < cat::kLongueurEnregTOC || !LireRecord(f, 1, tampon)) {
        c.erreur = taille == 0 ? "TOC est vide (aucun en-tête)" : "TOC est trop court pour un en-tête";
        return;
    }
    c.entete = cat::DecoderEntete(tampon);
    const int64_t derniere = taille / cat::kLongueurEnregTOC;
    int16_t p = c.entete.PtrDeb;
    for (int i = 0; i < c.entete.NbFic; ++i) {
        if (p < 2 || p > derniere || !LireRecord(f, p, tampon)) {
            c.erreur = "liste du catalogue rompue : l'enregistrement " + std::to_string(p) +
                       " n'existe pas (entrée " + std::to_string(i + 1) + " sur " +
                       std::to_string(c.entete.NbFic) + ")";
            return;
        }
        EntreeCatalogue e{p, cat::DecoderEnreg(tampon)};
        c.entrees.push_back(e);
        if (e.enreg.PtrSuiv == p && i + 1 < c.entete.NbFic) {
            c.erreur = "liste du catalogue rompue : elle s'arrête après " + std::to_string(i + 1) +
                       " entrées au lieu de " + std::to_string(c.entete.NbFic);
            return;
        }
        p = e.enreg.PtrSuiv;
    }
}

}  // namespace

Catalogue LireCatalogue() {
    Catalogue c;
    plat::Fichier f;
    if (int err = plat::OuvrirFichier(f, cat::kFichierTOC, plat::Acces::Lecture, false)) {
        c.absent = err == ENOENT;
        c.erreur = c.absent ? "TOC est absent" : "TOC illisible : " + plat::TexteErreur(err);
        return c;
    }
    if (int err = Verrouiller(f, false)) {
        c.erreur = err == EAGAIN ? "TOC est occupé par un autre programme" : "TOC inaccessible : " + plat::TexteErreur(err);
    } else {
        Parcourir(f, c);
    }
    plat::LeverVerrou(f);
    return c;
}

std::string NomDonnees(int16_t index) {
    const std::string texte = "0000" + std::to_string(index);
    return texte.substr(texte.size() - 5);
}

std::string NomAffichable(const std::string& cp437) {
    std::string utf8;
    size_t fin = cp437.find_last_not_of(' ');
    fin = fin == std::string::npos ? 0 : fin + 1;
    for (size_t i = 0; i < fin; ++i) {
        char32_t u = plat::UnicodeDe(static_cast<uint8_t>(cp437[i]));
        if (u < 0x80) {
            utf8 += static_cast<char>(u);
        } else if (u < 0x800) {
            utf8 += static_cast<char>(0xC0 | (u >> 6));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (u >> 12));
            utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return utf8;
}

std::string NomAffichable(const cat::EnregTOC& e) {
    return NomAffichable(std::string(e.NomFichier.data(), e.NomFichier.size()));
}

}  // namespace depot
