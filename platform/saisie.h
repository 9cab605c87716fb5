// The console's line input: a question prints its text and "? ", then reads one answer line,
// echoing it. Enter ends the line, Backspace takes back the last character, Escape clears the
// line (it belongs to the question and ends nothing). Function keys stay serviced meanwhile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

inline constexpr size_t kLongueurMaxReponse = 255;

// The answer line as typed.
std::string LireReponse(std::string_view question);

// A text answer: blanks at its start are dropped, unless it is typed between double quotes,
// which keep everything between them (the quotes are not part of the answer).
std::string TexteDeReponse(const std::string& ligne);
std::string QuestionTexte(std::string_view question);

// A number answer: optional blanks, an optional sign, digits, within -32768..32767. An empty (or
// all-blank) answer is 0. Anything else, a value out of that range included, is not a number.
std::optional<int16_t> NombreDeReponse(const std::string& ligne);
// Asks again after "Redo from start" until the answer is a number.
int16_t QuestionNombre(std::string_view question);

}  // namespace plat
