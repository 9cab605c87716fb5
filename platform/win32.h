// What the Windows adapters share: text between UTF-8 and the UTF-16 of the API, the French words
// for a GetLastError code, and the handles that the one wait of the program (WaitForMultipleObjects)
// watches. Included by the *_win32.cpp files only.
#pragma once

// windows.h first: the others need its types.
// clang-format off
#include <windows.h>
#include <devguid.h>
#include <setupapi.h>
#include <timeapi.h>
// clang-format on

#include <string>
#include <string_view>

namespace plat {

struct LigneSerie;

std::wstring Large(std::string_view utf8);
std::string Etroit(std::wstring_view large);

// The French words for a Win32 error code, and the errno closest to it (for the callers that
// speak errno, such as the file layer's).
std::string TexteErreurWin32(DWORD err);
int ErrnoDeWin32(DWORD err);

// Looks at the port: true when a received byte waits in the line.
bool OctetRecu(LigneSerie& ligne);
// How long the line has been quiet: since its last byte received or sent.
double SecondesDepuisDernierOctet(const LigneSerie& ligne);
// Set by the console's Ctrl handler (another thread) to wake the wait; manual reset.
HANDLE EvenementSignaux();
// The console's input handle, or nullptr when the program has no console input.
HANDLE EntreeConsole();
// The console said that its window changed size (from the input records).
void NoterRedimension();

}  // namespace plat
