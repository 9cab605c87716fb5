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
    ligne_.push_back(static_cast<char>(c));
    if (c == '\n') Vider();
    return c;
}

// std::cerr syncs after every <<: a line is written whole once its end comes (or at the end). A
// line that starts with a carriage return is a status redrawn in place on a terminal (a level
// meter): it goes out as it is at each flush, or it would show only at the next line's end.
int PrefixeLignes::sync() {
    if (!ligne_.empty() && ligne_.front() == '\r') {
        suite_->sputn(ligne_.data(), static_cast<std::streamsize>(ligne_.size()));
        ligne_.clear();
    }
    return suite_->pubsync();
}

void PrefixeLignes::Vider() {
    if (ligne_.empty()) return;
    if (ligne_.rfind(programme_, 0) != 0) ligne_ = programme_ + " : " + ligne_;
    suite_->sputn(ligne_.data(), static_cast<std::streamsize>(ligne_.size()));
    ligne_.clear();
}

}  // namespace plat
