/*
 * Turns a refused open into advice, from facts the caller has gathered; nothing here touches the
 * device. AvisDroits takes the first case that fits: everyone's bits, then the group's, then a
 * udev rule or a one-off chgrp when neither helps.
 */
#include "platform/diagnostic_droits.h"

#include "base/cp437.h"

namespace plat {

namespace {

// "crw-rw----", as ls shows it.
std::string Droits(unsigned mode) {
    std::string s = "c";
    const char lettres[] = "rwx";
    // Bit 8 is the owner's read bit and bit 0 everyone's execute bit: 0620 gives "crw--w----".
    for (int bit = 8; bit >= 0; --bit)
        s += (mode >> bit) & 1U ? lettres[(8 - bit) % 3] : '-';
    return s;
}

constexpr unsigned kLectureEcriture = 06;  // kestran opens the device for reading and writing
// Both bits must be there. With decalage 3 for the group, 0660 passes, but 0620 leaves only write
// and fails.
bool Permet(unsigned mode, int decalage) { return ((mode >> decalage) & kLectureEcriture) == kLectureEcriture; }

}  // namespace

Verification AvisDroits(const DroitsPeripherique& d) {
    const std::string refus = "Vous n'avez pas le droit d'ouvrir " + d.chemin;
    // Tested before the group: with 0666 the group's bits pass too, and joining it would change
    // nothing.
    if (Permet(d.mode, 0)) {
        // The bits let everyone in: something else (an ACL, a security module) refuses.
        return Echec(refus + " bien que ses droits (" + Droits(d.mode) + ") le permettent.",
                     {"Une liste d'accès ou un module de sécurité le refuse : getfacl " + d.chemin +
                      " et les journaux du système (journalctl -k) en disent plus."});
    }
    // A device of root's group goes on to the udev advice even at 0660.
    if (Permet(d.mode, 3) && !d.groupeRoot) {
        // Already listed in the group, the user needs a new login, not another usermod.
        if (d.inscritAuGroupe) {
            return Echec(
                refus + " : vous êtes membre de son groupe " + d.groupe + ", mais pas encore dans cette session.",
                {"Fermez la session et reconnectez-vous : le groupe ne vaut qu'à la connexion suivante."});
        }
        return Echec(refus + " (il appartient au groupe " + d.groupe + ").",
                     {"sudo usermod -aG " + d.groupe + " " + d.utilisateur,
                      "puis fermez la session et reconnectez-vous : le groupe ne vaut qu'à la connexion suivante."});
    }
    // Only the owner may open it: give the device to dialout, for good or for this plug-in only.
    const std::string seul = d.proprietaire == "root" ? std::string("seul root peut l'ouvrir")
                                                      : "seul son propriétaire, " + d.proprietaire + ", peut l'ouvrir";
    // Without USB ids the rule can match only the kernel's name, as KERNEL=="ttyS0"; with them it
    // follows the adapter whatever number it gets.
    const std::string cible = d.vendeur.empty()
                                  ? "KERNEL==\"" + d.noyau + "\""
                                  : "ATTRS{idVendor}==\"" + d.vendeur + "\", ATTRS{idProduct}==\"" + d.produit + "\"";
    return Echec(
        refus + " : " + seul + " (" + Droits(d.mode) + " " + d.proprietaire + " " + d.groupe + ").",
        {"Pour toujours, une règle udev, par exemple /etc/udev/rules.d/99-kestran.rules : SUBSYSTEM==\"tty\", " +
             cible + ", GROUP=\"dialout\", MODE=\"0660\"",
         "puis : sudo udevadm control --reload, rebranchez l'adaptateur, et sudo usermod -aG dialout " + d.utilisateur +
             " (le groupe vaut à la connexion suivante).",
         "Ou, jusqu'au prochain branchement : sudo chgrp dialout " + d.chemin + " && sudo chmod 660 " + d.chemin +
             " (vous aussi dans le groupe dialout)."});
}

}  // namespace plat
