#include "base/repli_ascii.h"

namespace plat {

namespace {

// Bytes 0 to 31, then 127 to 255: what each glyph becomes; '\1' before a letter marks a
// line-drawing one. ASCII 32 to 126 are themselves.
// clang-format off
constexpr const char* kBas[32] = {
    " ", "o", "o", "v", "\1`", "+", "+", "\1~", "\1~", "o", "o", "o", "o", "d", "d", "*",
    ">", "<", "|", "!", "P", "S", "_", "|", "^", "v", ">", "<", "L", "-", "^", "v",
};
constexpr const char* kHaut[129] = {
    // 127, then 128-143: the house, then C cedilla to A ring
    "^",
    "C", "u", "e", "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "A", "A",
    // 144-159: E acute to f hook (the pound as the line-drawing set's own)
    "E", "a", "A", "o", "o", "o", "u", "u", "y", "O", "U", "c", "\1}", "Y", "P", "f",
    // 160-175: a acute to the guillemets
    "a", "i", "o", "u", "n", "N", "a", "o", "?", "-", "-", "?", "?", "!", "<", ">",
    // 176-191: shades, then the single and double lines and their joins
    "\1a", "\1a", "\1a", "\1x", "\1u", "\1u", "\1u", "\1k", "\1k", "\1u", "\1x", "\1k", "\1j", "\1j", "\1j", "\1k",
    // 192-207
    "\1m", "\1v", "\1w", "\1t", "\1q", "\1n", "\1t", "\1t", "\1m", "\1l", "\1v", "\1w", "\1t", "\1q", "\1n", "\1v",
    // 208-223: joins, corners, then the full and half blocks
    "\1v", "\1w", "\1w", "\1m", "\1m", "\1l", "\1l", "\1n", "\1n", "\1j", "\1l", "\1" "0", "\1" "0", "\1" "0", "\1" "0", "\1" "0",
    // 224-239: the Greek letters and signs
    "a", "s", "G", "\1{", "S", "s", "u", "t", "F", "O", "O", "d", "8", "f", "e", "n",
    // 240-255
    "=", "\1g", "\1z", "\1y", "|", "|", "/", "~", "\1f", "\1~", "\1~", "v", "n", "2", "\1~", " ",
};
// clang-format on

Repli De(const char* texte) {
    if (texte[0] == '\1') return {0, texte[1]};
    return {texte[0], 0};
}

}  // namespace

Repli RepliDe(uint8_t octet) {
    if (octet < 32) return De(kBas[octet]);
    if (octet < 127) return {static_cast<char>(octet), 0};
    return De(kHaut[octet - 127]);
}

}  // namespace plat
