// The part of DAI BASIC that a boot line needs, read into statements before anything runs:
// POKE, FOR ... TO, NEXT, WAIT MEM, CALLM, and the expressions PEEK(...), variables, decimal and
// #-hexadecimal numbers, with + and -. Statements are separated by ':'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace daisim {

struct Expression {
    enum class Genre { Nombre, Variable, Peek, Plus, Moins };
    Genre genre = Genre::Nombre;
    long valeur = 0;
    std::string nom;
    std::vector<Expression> operandes;
};

struct Instruction {
    enum class Genre { Poke, For, Next, WaitMem, Callm };
    Genre genre = Genre::Poke;
    std::string variable;          // FOR, NEXT (empty for a bare NEXT)
    std::vector<Expression> args;  // POKE a,v; FOR start,end; WAIT MEM a,and[,xor]; CALLM a
};

struct Analyse {
    bool ok = false;
    std::vector<Instruction> instructions;
    std::string erreur;  // where and why, for the syntax-error report
};

Analyse Analyser(std::string_view texte);

}  // namespace daisim
