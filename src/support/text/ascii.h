// The ASCII letters and control codes. Case folding touches A to Z and a to z
// alone: the code page's other letters are no letters to the program.
#pragma once

#include <cstdint>

constexpr bool IsUpper(uint8_t c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool IsLower(uint8_t c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool IsLetter(uint8_t c) {
  return IsUpper(c) || IsLower(c);
}
constexpr bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}

// A to Z become a to z; every other byte stays.
constexpr uint8_t LowerChar(uint8_t c) {
  return IsUpper(c) ? c - 'A' + 'a' : c;
}
// a to z become A to Z; every other byte stays.
constexpr uint8_t UpperChar(uint8_t c) {
  return IsLower(c) ? c - 'a' + 'A' : c;
}

// The code of a letter typed with Ctrl held: Ctrl('A') is 1.
constexpr uint8_t Ctrl(char letter) {
  return static_cast<uint8_t>(letter & 0x1F);
}

enum ControlCode : uint8_t {
  kCtrlC = 3,  // the interrupt key
  kBell = 7,
  kBackspace = 8,
  kTab = 9,
  kLineFeed = 10,
  kCarriageReturn = 13,
  kCtrlZ = 26,  // the suspend key; in a text, ends the data where a line begins
  kEscape = 27,
  kFirstPrintable = 32,
  kDelete = 127,
};
