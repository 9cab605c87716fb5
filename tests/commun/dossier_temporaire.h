// Folders of the tests' own under the system's temporary folder, so that no test sees another's
// files and none is left behind.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace essai {

// A new empty folder "<prefixe>-XXXXXX" in `parent` (the system's temporary folder, or TMPDIR);
// throws when none can be made (a test then fails). A folder handed to another user goes under
// /tmp itself: a private TMPDIR of mode 0700 would shut that user out.
inline std::filesystem::path CreerDossierTemporaire(const std::string& prefixe = "kestran",
                                                    const std::filesystem::path& parent = {}) {
    const std::filesystem::path ou = parent.empty() ? std::filesystem::temp_directory_path() : parent;
    std::string modele = (ou / (prefixe + "-XXXXXX")).string();
    if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp " + modele + " impossible");
    return modele;
}

// Such a folder as the current directory while the object lives; at its end the directory is
// given back and the folder removed with what it holds.
struct DossierTemporaire {
    std::filesystem::path ancien = std::filesystem::current_path();
    std::filesystem::path chemin;

    explicit DossierTemporaire(const std::string& prefixe = "kestran") : chemin(CreerDossierTemporaire(prefixe)) {
        std::filesystem::current_path(chemin);
    }
    ~DossierTemporaire() {
        std::error_code ec;
        std::filesystem::current_path(ancien, ec);
        std::filesystem::remove_all(chemin, ec);
    }
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;
};

}  // namespace essai
