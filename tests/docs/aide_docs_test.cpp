// Every option, mode and command that a program's --help names is in its man page, and every
// option and mode in its bash completion, so that the next option cannot be forgotten in them.
// The words are read from --help itself: a new option is checked as soon as the help names it.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string Sortie(const std::string& commande) {
    std::string texte;
    FILE* f = ::popen(commande.c_str(), "r");
    if (!f) return texte;
    std::array<char, 4096> tampon{};
    for (size_t n; (n = std::fread(tampon.data(), 1, tampon.size(), f)) > 0;)
        texte.append(tampon.data(), n);
    ::pclose(f);
    return texte;
}

std::string Lire(const std::string& chemin) {
    std::ifstream f(chemin);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// What --help names: options by mode ("" for the program itself), and commands read on stdin.
struct Aide {
    std::map<std::string, std::set<std::string>> options;
    std::set<std::string> commandes;
};

Aide LireAide(const std::string& programme, const std::string& texte) {
    Aide a;
    const std::regex option("--[a-z][a-z0-9-]*");
    // tombril's help has one block per mode, each headed "  tombril MODE ... (ou ALIAS)".
    const std::regex entete("^  " + programme + " ([a-z]+)(.*\\(ou ([a-z]+)\\))?");
    std::vector<std::string> modes = {""};
    bool commandes = false;
    std::istringstream lignes(texte);
    for (std::string ligne; std::getline(lignes, ligne);) {
        std::smatch m;
        if (std::regex_search(ligne, m, entete)) {
            modes = {m[1].str()};
            if (m[3].matched) modes.push_back(m[3].str());
            for (const std::string& mode : modes)
                a.options[mode];
        } else if (ligne.rfind("  " + programme + " --", 0) == 0) {
            modes = {""};
        }
        for (auto it = std::sregex_iterator(ligne.begin(), ligne.end(), option); it != std::sregex_iterator(); ++it) {
            // "à donner à kestran --port" in daisim's help is kestran's option, not daisim's.
            const std::string avant = ligne.substr(0, static_cast<size_t>(it->position()));
            if (std::regex_search(avant, std::regex("(kestran|tombril|daisim|daisim-magasin) $")) &&
                !std::regex_search(avant, std::regex("(^|[^a-z-])" + programme + " $"))) {
                continue;
            }
            for (const std::string& mode : modes)
                a.options[mode].insert(it->str());
        }
        // daisim: "Commandes sur l'entrée standard", then "reset | load TYPE NOM | ...".
        if (ligne.find("Commandes sur") != std::string::npos) commandes = true;
        if (commandes && ligne.find(" | ") != std::string::npos) {
            std::istringstream morceaux(ligne);
            for (std::string morceau; std::getline(morceaux, morceau, '|');) {
                std::istringstream mots(morceau);
                std::string mot;
                if (mots >> mot && std::regex_match(mot, std::regex("[a-z]+"))) a.commandes.insert(mot);
            }
        }
    }
    return a;
}

// The man page as plain text: font changes gone, "\-" a hyphen.
std::string TexteMan(const std::string& source) {
    std::string t = std::regex_replace(source, std::regex(R"(\\f(\(..|\[[^\]]*\]|.))"), "");
    return std::regex_replace(t, std::regex(R"(\\-)"), "-");
}

// `mot` standing alone: not inside a longer word or option.
bool Contient(const std::string& texte, const std::string& mot) {
    const auto partieDUnMot = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
    for (size_t i = texte.find(mot); i != std::string::npos; i = texte.find(mot, i + 1)) {
        const bool debut = i == 0 || !partieDUnMot(texte[i - 1]);
        const bool fin = i + mot.size() == texte.size() || !partieDUnMot(texte[i + mot.size()]);
        if (debut && fin) return true;
    }
    return false;
}

// What bash completes after `mots` (the last one being the word being typed).
std::set<std::string> Completions(const std::string& programme, const std::vector<std::string>& mots) {
    std::string tableau = programme;
    for (const std::string& m : mots)
        tableau += " '" + m + "'";
    const std::string script = "source '" SOURCES_CHEMIN
                               "/completion/kestran.bash'; "
                               "f=$(complete -p " +
                               programme +
                               " | sed -n 's/.*-F \\([^ ]*\\).*/\\1/p'); "
                               "COMP_WORDS=(" +
                               tableau + "); COMP_CWORD=" + std::to_string(mots.size()) + "; " +
                               "$f 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\"";
    // The script goes through the environment, so that no quoting of it can go wrong.
    ::setenv("SCRIPT_COMPLETION", script.c_str(), 1);
    std::set<std::string> proposes;
    std::istringstream sortie(Sortie("bash -c \"$SCRIPT_COMPLETION\" 2>/dev/null"));
    for (std::string l; std::getline(sortie, l);)
        if (!l.empty()) proposes.insert(l);
    return proposes;
}

TEST(AideDocs, ChaqueMotDeLAideEstDansLaPageDeManEtLaCompletion) {
    if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "bash is missing";
    const std::vector<std::pair<std::string, std::string>> programmes = {{"kestran", KESTRAN_BIN},
                                                                         {"tombril", TOMBRIL_BIN},
                                                                         {"daisim", DAISIM_BIN},
                                                                         {"daisim-magasin", DAISIM_MAGASIN_BIN}};
    for (const auto& [programme, binaire] : programmes) {
        const Aide aide = LireAide(programme, Sortie("'" + binaire + "' --help 2>&1"));
        ASSERT_TRUE(aide.options.count("")) << programme << ": no option read from --help";
        const std::string man = TexteMan(Lire(SOURCES_CHEMIN "/man/" + programme + ".1.in"));
        ASSERT_FALSE(man.empty()) << programme;
        const std::set<std::string> modes = Completions(programme, {""});
        for (const auto& [mode, options] : aide.options) {
            if (!mode.empty()) {
                EXPECT_TRUE(Contient(man, mode)) << programme << " " << mode << ": mode missing from the man page";
                EXPECT_TRUE(modes.count(mode)) << programme << " " << mode << ": mode missing from the completion";
            }
            std::vector<std::string> avant;
            if (!mode.empty()) avant.push_back(mode);
            avant.push_back("--");
            const std::set<std::string> completees = Completions(programme, avant);
            for (const std::string& o : options) {
                EXPECT_TRUE(Contient(man, o)) << programme << " " << mode << " " << o << ": missing from the man page";
                EXPECT_TRUE(completees.count(o))
                    << programme << " " << mode << " " << o << ": missing from the completion";
            }
        }
        for (const std::string& c : aide.commandes)
            EXPECT_TRUE(Contient(man, c)) << programme << " command " << c << ": missing from the man page";
    }
}

}  // namespace
