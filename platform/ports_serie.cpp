#include "platform/ports_serie.h"

#include <cctype>

namespace plat {

std::string TexteAdaptateur(const FaitsAdaptateur& f) {
    std::string texte;
    const auto ajouter = [&texte](const std::string& fait) {
        if (!fait.empty()) texte += (texte.empty() ? "" : ", ") + fait;
    };
    ajouter(f.pilote.empty() ? "" : "pilote " + f.pilote);
    ajouter(f.fabricant);
    ajouter(f.produit);
    ajouter(f.usb.empty() ? "" : "USB " + f.usb);
    ajouter(f.serie.empty() ? "" : "n° de série " + f.serie);
    return texte;
}

FaitsAdaptateur FaitsInstanceWindows(const std::string& instance) {
    FaitsAdaptateur f;
    const auto hex = [&instance](const std::string& cle) {
        const size_t i = instance.find(cle);
        if (i == std::string::npos || i + cle.size() + 4 > instance.size()) return std::string();
        std::string valeur = instance.substr(i + cle.size(), 4);
        for (char& c : valeur) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::string();
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return valeur;
    };
    const std::string vendeur = hex("VID_"), produit = hex("PID_");
    if (vendeur.empty() || produit.empty()) return f;
    f.usb = vendeur + ":" + produit;
    // FTDI's own bus: "FTDIBUS\VID_0403+PID_6001+A50285BIA\0000", the serial number and the port's
    // letter after the second '+'.
    const size_t plus = instance.find('+', instance.find("PID_"));
    if (plus != std::string::npos) {
        f.serie = instance.substr(plus + 1, instance.find('\\', plus) - plus - 1);
        return f;
    }
    // "USB\VID_1A86&PID_7523\5&2A3B4C&0&2": the last part is the serial number when the adapter
    // has one, else a number Windows made up, with its '&'.
    const size_t barre = instance.rfind('\\');
    if (barre != std::string::npos && barre > instance.find("PID_")) {
        const std::string fin = instance.substr(barre + 1);
        if (!fin.empty() && fin.find('&') == std::string::npos) f.serie = fin;
    }
    return f;
}

}  // namespace plat
