// Just enough JSON to read daisim's report lines in the tests.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct Json {
    enum class Genre { Nul, Booleen, Nombre, Chaine, Tableau, Objet };
    Genre genre = Genre::Nul;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<Json> elements;
    // An object's members as two lists side by side: a pair holding Json cannot be formed while
    // Json is still incomplete (clang with libstdc++ refuses it), a vector of it can.
    std::vector<std::string> cles;
    std::vector<Json> valeurs;

    // A missing member reads as null.
    const Json& operator[](const std::string& cle) const;
    const Json& operator[](size_t i) const { return elements.at(i); }
    size_t size() const { return genre == Genre::Tableau ? elements.size() : valeurs.size(); }
};

// False when `texte` is not one JSON value.
bool LireJson(const std::string& texte, Json& v);

}  // namespace e2e
