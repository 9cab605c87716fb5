// Rows 1 to 15 of the menu page as a person reads them (UTF-8), shared by the model test and
// the end-to-end test.
#pragma once

namespace essai {

inline constexpr const char* kMenuAttendu =
    "         Affectation des touches du menu\n"
    "         ===============================\n"
    "\n"
    "  ESC ==> fin programme\n"
    "  a   ==> bootstrap version A000 sur le DAI\n"
    "  b   ==> bootstrap version  2EC sur le DAI\n"
    "  B   ==> bootstrap version 2000 sur le DAI\n"
    "  d   ==> lecture TOC sans nom de fichier sens DIRECT\n"
    "  f   ==> rechercher un enregistrement dans la TOC\n"
    "  g   ==> le gestionnaire de fichiers à l'écoute du DAI\n"
    "  i   ==> lecture TOC sans nom de fichier sens INVERSE\n"
    "  l   ==> lister TOC\n"
    "  m   ==> réafficher ce menu\n"
    "  o   ==> libérer le contrôle du DAI\n"
    "  r   ==> prendre contrôle du DAI après un reset de ce dernier\n";

inline constexpr const char* kLigneTouchesAttendue =
    "1MENU   2GesFic 3Recher 4CtrDAI 5Boot1  6Boot2  7Boot3  8DIR    9Prec   10Suiv  ";

}  // namespace essai
