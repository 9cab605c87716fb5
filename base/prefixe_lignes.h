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
    PrefixeLignes(std::ostream& flux, std::string programme);
    ~PrefixeLignes() override;
    PrefixeLignes(const PrefixeLignes&) = delete;
    PrefixeLignes& operator=(const PrefixeLignes&) = delete;

protected:
    int overflow(int c) override;
    int sync() override;

private:
    void Vider();
    std::ostream& flux_;
    std::streambuf* suite_;
    std::string programme_;
    std::string ligne_;
};

}  // namespace plat
