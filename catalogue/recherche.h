// The interactive search: asks a name and a type, prints the record a LOAD would pick.
#pragma once

namespace cat {

void RechercheTOC();

}  // namespace cat
