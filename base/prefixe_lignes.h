// A stream buffer that puts the program's name in front of every line written through it: the
// messages on standard error then say which program they come from, whichever code wrote them.
#pragma once

#include <iostream>
#include <streambuf>
#include <string>

namespace plat {

class PrefixeLignes : public std::streambuf {
public:
    // Lines that already start with `programme` keep their own form ("tombril import : ...").
    // A line redrawn with '\r' (a progress bar) is shown as it goes: from its first '\r' on, what
    // is written goes out at each flush, the prefix at the head of each redrawing; "\r\033[K"
    // (the bar wiped) leaves an empty line that is held again until its end.
    PrefixeLignes(std::ostream& flux, std::string programme);
    ~PrefixeLignes() override;
    PrefixeLignes(const PrefixeLignes&) = delete;
    PrefixeLignes& operator=(const PrefixeLignes&) = delete;

protected:
    int overflow(int c) override;
    int sync() override;

private:
    void Vider();
    void Montrer();
    std::ostream& flux_;
    std::streambuf* suite_;
    std::string programme_;
    std::string ligne_;
    bool redessinee_ = false;  // the line holds a '\r': written at each flush
    bool enTete_ = true;       // nothing written since the line's start or its last '\r'
};

}  // namespace plat
