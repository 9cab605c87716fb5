// Console views of the catalogue: the listing with the header fields, and the step-by-step
// reading in either direction that moves the read cursor.
#pragma once

#include <cstdint>

namespace cat {

// Width of the name column of each view; kestran's and tombril's differ. Kestran switches its
// F8 key (the listing's own) off while the listing runs.
struct LargeursVues {
    int directe;
    int inverse;
    int liste;
    bool coupeF8;
};
inline constexpr LargeursVues kVuesKestran{40, 43, 48, true};
inline constexpr LargeursVues kVuesTombril{25, 25, 37, false};

// Entries listed between two pauses.
inline constexpr int kEntreesParPage = 40;

// Sens 0 steps forward, any other value backward; both move the cursor PtrCour on disk.
void LectureTOC(int16_t Sens, const LargeursVues& largeurs);
void ListerTOC(const LargeursVues& largeurs);
// The two lines of column heads.
void EnTetesColonnes();

}  // namespace cat
