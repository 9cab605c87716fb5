/*
 * Builds a printed line in one pass over the format, copying plain characters and letting each
 * field take the next unused value. When the values run out, what was built so far is returned,
 * plain text before the unfilled field included.
 */
#include "base/formats.h"

namespace plat {

namespace {

std::string Nombre(const ValeurFormat& v, size_t largeur) {
    const long n = std::holds_alternative<long>(v) ? std::get<long>(v) : 0;
    const std::string chiffres = std::to_string(n);
    // A minus sign counts towards the width: -12 fills "###", while -123 gives "%-123".
    if (chiffres.size() > largeur) return "%" + chiffres;
    return std::string(largeur - chiffres.size(), ' ') + chiffres;
}

const std::string& Texte(const ValeurFormat& v) {
    static const std::string vide;
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : vide;
}

}  // namespace

std::string Formater(std::string_view format, const std::vector<ValeurFormat>& valeurs) {
    std::string ligne;
    size_t suivante = 0;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '#') {
            size_t fin = i;
            while (fin < format.size() && format[fin] == '#')
                ++fin;
            if (suivante >= valeurs.size()) break;
            ligne += Nombre(valeurs[suivante++], fin - i);
            i = fin;
        } else if (c == '\\' && format.find('\\', i + 1) != std::string_view::npos) {
            const size_t fin = format.find('\\', i + 1);
            if (suivante >= valeurs.size()) break;
            // Both backslashes count: with two blanks between them the field is 4 wide.
            const size_t largeur = fin - i + 1;
            std::string t = Texte(valeurs[suivante++]).substr(0, largeur);
            t.resize(largeur, ' ');
            ligne += t;
            i = fin + 1;
        } else if (c == '&') {
            if (suivante >= valeurs.size()) break;
            ligne += Texte(valeurs[suivante++]);
            ++i;
        } else {
            ligne += c;
            ++i;
        }
    }
    return ligne;
}

std::string ChampTexte(int largeur) {
    // A width below 2 still gives the two backslashes, a field of 2.
    return "\\" + std::string(static_cast<size_t>(largeur > 2 ? largeur - 2 : 0), ' ') + "\\";
}

}  // namespace plat
