#include "base/prefixe_lignes.h"

namespace plat {

PrefixeLignes::PrefixeLignes(std::ostream& flux, std::string programme)
    : flux_(flux), suite_(flux.rdbuf()), programme_(std::move(programme)) {
    flux_.rdbuf(this);
}

PrefixeLignes::~PrefixeLignes() {
    Vider();
    flux_.rdbuf(suite_);
}

int PrefixeLignes::overflow(int c) {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (c == '\r') {
        Montrer();
        suite_->sputc('\r');
        redessinee_ = true;
        enTete_ = true;
        return c;
    }
    ligne_.push_back(static_cast<char>(c));
    if (c == '\n') Vider();
    return c;
}

// std::cerr syncs after every <<: a line is written whole once its end comes (or at the end),
// a redrawn one as it goes.
int PrefixeLignes::sync() {
    if (redessinee_) {
        if (enTete_ && ligne_ == "\033[K") {
            suite_->sputn(ligne_.data(), static_cast<std::streamsize>(ligne_.size()));
            ligne_.clear();
            redessinee_ = false;
        } else {
            Montrer();
        }
    }
    return suite_->pubsync();
}

void PrefixeLignes::Montrer() {
    if (ligne_.empty()) return;
    if (enTete_ && ligne_.rfind(programme_, 0) != 0) ligne_ = programme_ + " : " + ligne_;
    suite_->sputn(ligne_.data(), static_cast<std::streamsize>(ligne_.size()));
    ligne_.clear();
    enTete_ = false;
}

void PrefixeLignes::Vider() {
    Montrer();
    redessinee_ = false;
    enTete_ = true;
}

}  // namespace plat
