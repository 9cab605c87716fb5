// Text between UTF-8 (the programs' own) and UTF-16 (the Windows API's).
#include <cstdlib>

#include "platform/win32.h"

namespace plat {

std::wstring Large(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring large(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), large.data(), n);
    return large;
}

std::string Etroit(std::wstring_view large) {
    if (large.empty()) return {};
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, large.data(), static_cast<int>(large.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, large.data(), static_cast<int>(large.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

}  // namespace plat

namespace {
// What the programs print through the C++ streams (help texts, the store's reports) is UTF-8: the
// console is told so for the run, and gets its own code page back at the end.
UINT gPageConsole = 0;
void RendrePageConsole() {
    if (gPageConsole) ::SetConsoleOutputCP(gPageConsole);
}
const bool gConsoleUtf8 = [] {
    gPageConsole = ::GetConsoleOutputCP();
    if (gPageConsole && ::SetConsoleOutputCP(CP_UTF8)) std::atexit(RendrePageConsole);
    return true;
}();
}  // namespace
