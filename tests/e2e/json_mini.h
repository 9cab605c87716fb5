// Just enough JSON to read daisim's report lines in the tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct Json {
    enum class Genre { Nul, Booleen, Nombre, Chaine, Tableau, Objet };
    Genre genre = Genre::Nul;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<Json> elements;
    std::vector<std::pair<std::string, Json>> membres;

    // A missing member reads as null.
    const Json& operator[](const std::string& cle) const;
    const Json& operator[](size_t i) const { return elements.at(i); }
    size_t size() const { return genre == Genre::Tableau ? elements.size() : membres.size(); }
};

// False when `texte` is not one JSON value.
bool LireJson(const std::string& texte, Json& v);

}  // namespace e2e
