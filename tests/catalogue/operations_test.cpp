// The record operations on disk: append, unlink, read with cursor move, the two searches, and
// the catalogues that are missing, damaged or full.
#include "tests/catalogue/outils.h"

namespace essai {
namespace {

// Runs the record operations on a real TOC file and compares the resulting bytes, header fields
// and links with values worked out by hand. The file is a row of 70-byte records: record 1 is the
// header, entries start at record 2, and a doubly linked list threads through them by record
// number. The first entry's PtrPrec and the last entry's PtrSuiv hold their own number, so no
// value marks the end. Tests usually build a catalogue, place the cursor, run one operation and
// read the file again.
class Operations : public EssaiCatalogue {};

Octets Texte60(const std::string& debut) {
    Octets o(debut.begin(), debut.end());
    o.resize(60, ' ');
    return o;
}

// The header and the entries share this shape, five two-byte integers with the low byte first and
// then 60 bytes of text, so one builder serves both.
Octets Enreg(std::initializer_list<uint8_t> entiers, const std::string& texte) {
    Octets o(entiers);
    const Octets t = Texte60(texte);
    o.insert(o.end(), t.begin(), t.end());
    return o;
}

TEST_F(Operations, EnTeteVierge70OctetsDuFormat) {
    ASSERT_TRUE(cat::CreerTOCVierge());
    // IndexLibre is 2 because record 1 is the header itself; the three pointers rest on 1 while
    // NbFic is 0.
    EXPECT_EQ(LireFichier("TOC"), Enreg({2, 0, 1, 0, 1, 0, 1, 0, 0, 0}, ""));
    EXPECT_EQ(cat::RechercherEnreg(1, ""), -1);
    EXPECT_EQ(cat::RechercherSansNom(1), -1);
}

TEST_F(Operations, SuiteScripteeDonneCesOctetsExacts) {
    ASSERT_TRUE(cat::CreerTOCVierge());
    cat::EnregTOC a = Entree(1, 5, "A");
    cat::EnregTOC bc = Entree(2, 7, "BC");
    cat::EnregTOC d = Entree(-2, 300, "D");
    ASSERT_TRUE(cat::AjouterEnreg(a));
    ASSERT_TRUE(cat::AjouterEnreg(bc));
    ASSERT_TRUE(cat::AjouterEnreg(d));
    ASSERT_TRUE(cat::SupprimerEnreg(3));
    cat::EnregTOC lu;
    ASSERT_TRUE(cat::LireEnreg(2, lu));

    // The appends took records 2, 3 and 4. Removing 3 lowers NbFic to 2 but leaves IndexLibre at
    // 5, so the gap is not reused; reading record 2 then puts the cursor on its successor, 4.
    Octets attendu = Enreg({5, 0, 2, 0, 4, 0, 4, 0, 2, 0}, "");
    const Octets r2 = Enreg({2, 0, 4, 0, 5, 0, 1, 0, 1, 0}, "A");
    const Octets r3 = Enreg({2, 0, 4, 0, 7, 0, 2, 0, 2, 0}, "BC");  // unlinked, bytes kept
    // The integers are PtrPrec, PtrSuiv, Index, TypF and LgNom: 0x2C 0x01 is 300 and 0xFE 0xFF is
    // -2. PtrPrec went from 3 to 2 when record 3 was unlinked.
    const Octets r4 = Enreg({2, 0, 4, 0, 0x2C, 0x01, 0xFE, 0xFF, 1, 0}, "D");
    for (const Octets* r : {&r2, &r3, &r4})
        attendu.insert(attendu.end(), r->begin(), r->end());
    EXPECT_EQ(LireFichier("TOC"), attendu);
    EXPECT_EQ(lu.Index, 5);
}

TEST_F(Operations, AjoutChaineApresLeDernierEtDeplaceLeCurseur) {
    ASSERT_TRUE(cat::CreerTOCVierge());
    cat::EnregTOC e1 = Entree(1, 1, "UN");
    ASSERT_TRUE(cat::AjouterEnreg(e1));
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{3, 2, 2, 2, 1}));
    // The append fills the links in the caller's own entry; as the only entry, it points to itself
    // both ways.
    EXPECT_EQ(e1.PtrPrec, 2);
    EXPECT_EQ(e1.PtrSuiv, 2);

    cat::EnregTOC e2 = Entree(1, 2, "DEUX");
    ASSERT_TRUE(cat::AjouterEnreg(e2));
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{4, 2, 3, 3, 2}));
    EXPECT_EQ(EntreeLue(3).PtrPrec, 2);
    EXPECT_EQ(EntreeLue(3).PtrSuiv, 3);
    // The former last entry pointed to itself and must now lead to the new one, or a walk would
    // stop short of it.
    EXPECT_EQ(EntreeLue(2).PtrSuiv, 3);
    EXPECT_EQ(LireFichier("TOC").size(), 3u * 70);
}

TEST_F(Operations, RetraitGardeLaListeEtNeDeplaceLeCurseurQueDeLEntreeRetiree) {
    struct Cas {
        const char* nom;
        int entrees;
        int16_t curseur;
        int16_t retire;
        std::vector<int> entete;  // IndexLibre, PtrDeb, PtrFin, PtrCour, NbFic
        std::vector<int> liste;   // records from PtrDeb by PtrSuiv
    };
    // A cursor on the removed entry goes to the next one, or to the previous one when the last is
    // removed. Removing the only entry brings back the blank header, IndexLibre 2 included.
    const Cas cas[] = {
        {"inner, cursor on it", 3, 3, 3, {5, 2, 4, 4, 2}, {2, 4}},
        {"inner, cursor elsewhere", 3, 2, 3, {5, 2, 4, 2, 2}, {2, 4}},
        {"first, cursor on it", 3, 2, 2, {5, 3, 4, 3, 2}, {3, 4}},
        {"last, cursor on it", 3, 4, 4, {5, 2, 3, 3, 2}, {2, 3}},
        {"first of two", 2, 3, 2, {4, 3, 3, 3, 1}, {3}},
        {"only entry", 1, 2, 2, {2, 1, 1, 1, 0}, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Catalogue(c.entrees);
        Curseur(c.curseur);
        const Octets avant = LireFichier("TOC");
        ASSERT_TRUE(cat::SupprimerEnreg(c.retire));
        const cat::EnteteTOC h = Entete();
        EXPECT_EQ(Champs(h), c.entete);
        std::vector<int> liste;
        // NbFic bounds the walk, since the last entry's PtrSuiv leads back to itself and following
        // links alone would not end.
        for (int p = h.PtrDeb, n = h.NbFic; n > 0; --n) {
            liste.push_back(p);
            p = EntreeLue(p).PtrSuiv;
        }
        EXPECT_EQ(liste, c.liste);
        if (!liste.empty()) {
            EXPECT_EQ(EntreeLue(liste.front()).PtrPrec, liste.front());
            EXPECT_EQ(EntreeLue(liste.back()).PtrSuiv, liste.back());
        }
        const Octets apres = LireFichier("TOC");
        ASSERT_EQ(apres.size(), avant.size());
        // Record n starts at byte (n - 1) * 70, so removing record 3 compares bytes 140 to 209.
        EXPECT_TRUE(std::equal(avant.begin() + (c.retire - 1) * 70, avant.begin() + c.retire * 70,
                               apres.begin() + (c.retire - 1) * 70))
            << "the removed record keeps its bytes";
    }
}

TEST_F(Operations, ApresRetraitDeLaSeuleEntreeLAjoutSuivantPrendLEnregistrementDeux) {
    Catalogue(1);
    ASSERT_TRUE(cat::SupprimerEnreg(2));
    cat::EnregTOC e = Entree(3, 3, "NOUVEAU");
    ASSERT_TRUE(cat::AjouterEnreg(e));
    // IndexLibre had gone back to 2, so the new entry overwrites the removed record and the file
    // does not grow.
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{3, 2, 2, 2, 1}));
    EXPECT_EQ(EntreeLue(2).Index, 3);
}

TEST_F(Operations, EffacerCacheLesEntreesMaisGardeLeursEnregistrements) {
    Catalogue(3);
    ASSERT_TRUE(cat::CreerTOCVierge());
    // Only the header is reset: the file keeps its four records, but nothing in the list leads to
    // the last three.
    EXPECT_EQ(LireFichier("TOC").size(), 4u * 70);
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{2, 1, 1, 1, 0}));
    EXPECT_EQ(cat::RechercherEnreg(1, "A"), -1);
}

TEST_F(Operations, RecherchesDepuisLeCurseurLUneBoucleLAutreNon) {
    ASSERT_TRUE(cat::CreerTOCVierge());
    const std::vector<cat::EnregTOC> entrees = {Entree(7, 1, "PREMIER"), Entree(1, 2, "ABC"), Entree(1, 3, "AB"),
                                                Entree(2, 4, "ABD"), Entree(1, 5, "ABCDE")};
    // Each entry is copied because the append writes links into its argument and the list is
    // const.
    for (cat::EnregTOC e : entrees)
        ASSERT_TRUE(cat::AjouterEnreg(e));
    const std::string nom60(60, 'N');
    struct Cas {
        int16_t curseur;
        int16_t type;
        std::string nom;
        int16_t attendu;
    };
    // Entries are records 2 to 6 in the order above. The wanted name need only begin the stored
    // one: from cursor 5, AB skips record 5, which is of type 2, and stops at ABCDE in record 6.
    const Cas cas[] = {
        {4, 7, "PREMIER", 2},                 // found in the first entry only after the cursor's end of the list
        {4, 7, "", 2},        {4, 1, "", 4},  // empty name: the first entry of the type from the cursor on
        {2, 1, "AB", 3},                      // AB is a prefix of ABC, which comes first
        {4, 1, "AB", 4},      {5, 1, "AB", 6},      {2, 1, "AB ", 4},  // a trailing blank matches only a blank
        {2, 1, "ab", -1},                                              // case counts
        {2, 2, "ABC", -1},    {2, 1, "ABCDEF", -1}, {2, 9, "", -1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE("cursor " + std::to_string(c.curseur) + " type " + std::to_string(c.type) + " '" + c.nom + "'");
        Curseur(c.curseur);
        EXPECT_EQ(cat::RechercherEnreg(c.type, c.nom), c.attendu);
        EXPECT_EQ(Entete().PtrCour, c.curseur) << "searches leave the cursor";
    }
    const struct {
        int16_t curseur;
        int16_t type;
        int16_t attendu;
    } sansNom[] = {{4, 7, -1}, {2, 7, 2}, {4, 2, 5}, {5, 1, 6}, {6, 1, 6}, {6, 2, -1}};
    for (const auto& c : sansNom) {
        SCOPED_TRACE("without a name, cursor " + std::to_string(c.curseur) + " type " + std::to_string(c.type));
        Curseur(c.curseur);
        EXPECT_EQ(cat::RechercherSansNom(c.type), c.attendu);
    }
}

TEST_F(Operations, NomsLongsCoupesASoixanteEtTrouvesParLeursSoixantePremiers) {
    ASSERT_TRUE(cat::CreerTOCVierge());
    const std::string long70 = std::string(60, 'L') + "0123456789";
    cat::EnregTOC e = Entree(1, 1, long70);
    ASSERT_TRUE(cat::AjouterEnreg(e));
    const cat::EnregTOC lu = EntreeLue(2);
    // LgNom keeps the full length, 70, while only 60 characters are stored, so it must not be used
    // as the size of the stored text.
    EXPECT_EQ(lu.LgNom, 70);
    EXPECT_EQ(std::string(lu.NomFichier.begin(), lu.NomFichier.end()), std::string(60, 'L'));
    EXPECT_EQ(cat::RechercherEnreg(1, long70), -1);
    EXPECT_EQ(cat::RechercherEnreg(1, long70.substr(0, 60)), 2);
}

TEST_F(Operations, LectureAvanceLeCurseurEtResteSurLeDernier) {
    Catalogue(3);
    cat::EnregTOC lu;
    ASSERT_TRUE(cat::LireEnreg(3, lu));
    EXPECT_EQ(lu.Index, 11);
    EXPECT_EQ(Entete().PtrCour, 4);
    ASSERT_TRUE(cat::LireEnreg(4, lu));
    // The last entry's PtrSuiv is its own number, so reading it leaves the cursor in place.
    EXPECT_EQ(Entete().PtrCour, 4);
}

TEST_F(Operations, CatalogueAbsentOuVideLuCommeVierge) {
    EXPECT_EQ(cat::RechercherEnreg(1, ""), -1);
    EXPECT_EQ(cat::RechercherSansNom(1), -1);
    EXPECT_EQ(LireFichier("TOC").size(), 0u) << "the opens create it empty";
    cat::EnregTOC e = Entree(1, 1, "X");
    ASSERT_TRUE(cat::AjouterEnreg(e));
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{3, 2, 2, 2, 1}));
    EXPECT_EQ(LireFichier("TOC").size(), 140u);
}

TEST_F(Operations, ChainageAbimeArreteLOperationSansRienEcrire) {
    Catalogue(3);
    Octets o = LireFichier("TOC");
    o[70 + 2] = 99;  // record 2's PtrSuiv points past the end of the file
    EcrireFichier("TOC", o);
    Curseur(2);
    // Read again because Curseur rewrote the file; the variants below start from this copy and
    // keep both the cursor on 2 and the broken link.
    o = LireFichier("TOC");
    EXPECT_EQ(cat::RechercherEnreg(1, "C"), -1);
    EXPECT_NE(Ecran().find("endommag"), std::string::npos);

    // The last entry pointing nowhere: the append that would link to it is refused.
    Octets p = o;
    p[4] = 40;  // PtrFin
    EcrireFichier("TOC", p);
    cat::EnregTOC e = Entree(1, 1, "Z");
    EXPECT_FALSE(cat::AjouterEnreg(e));
    EXPECT_EQ(LireFichier("TOC"), p);

    p = o;
    p[0] = 3;  // IndexLibre on a live entry: appending there would overwrite it
    EcrireFichier("TOC", p);
    EXPECT_FALSE(cat::AjouterEnreg(e));
    EXPECT_EQ(LireFichier("TOC"), p);

    p = o;
    // The high byte is already 0, so this clears the whole field.
    p[6] = 0;  // PtrCour 0
    EcrireFichier("TOC", p);
    EXPECT_EQ(cat::RechercherSansNom(5), -1);
    cat::EnregTOC lu;
    // Record numbers start at 1 and the file has four records, so 0 and 50 both name nothing.
    EXPECT_FALSE(cat::LireEnreg(0, lu));
    EXPECT_FALSE(cat::SupprimerEnreg(50));
    EXPECT_EQ(LireFichier("TOC"), p);
}

TEST_F(Operations, AjoutAuDelaDeLEnregistrement32767Refuse) {
    cat::EnteteTOC h;
    // Setting IndexLibre directly reaches the limit without 32765 appends; 32767 is the largest
    // record number an int16_t link can hold.
    h.IndexLibre = 32767;
    Octets o;
    Ajouter(o, h);
    EcrireFichier("TOC", o);
    cat::EnregTOC e = Entree(1, 1, "DERNIER");
    ASSERT_TRUE(cat::AjouterEnreg(e));
    // 32768 still fits the two bytes of the field but would read as negative in an int16_t, hence
    // IndexLibreDe.
    EXPECT_EQ(cat::IndexLibreDe(Entete()), 32768);
    EXPECT_EQ(EntreeLue(32767).PtrSuiv, 32767);
    const Octets plein = LireFichier("TOC");
    cat::EnregTOC encore = Entree(1, 2, "TROP");
    EXPECT_FALSE(cat::AjouterEnreg(encore));
    EXPECT_EQ(LireFichier("TOC"), plein);
    EXPECT_NE(Ecran().find("plein"), std::string::npos);
}

}  // namespace
}  // namespace essai
