// The five phases run on a set of document and dictionary pairs, with the
// screen after each phase and at every key, the free heap, the counters, the
// word index with its line lists, the lists of the review, the files and the
// exit codes written down as one record per pair and compared with the record
// kept in tests/run/golden/. They hold every visible result where the code
// underneath changes for speed.
//
// When a result is meant to change, write the records again and read the
// difference before committing it:
//
//   ORX_WRITE_GOLDEN=1 build/orx_tests --gtest_filter='Pairs/PhasesGolden.*'
//   git diff tests/run/golden/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "correction/correction.h"
#include "dictionary/check.h"
#include "dictionary/update.h"
#include "review/review.h"
#include "run/run_state.h"
#include "run/startup.h"
#include "support/files/files.h"
#include "support/files/located_names.h"
#include "support/memory/heap.h"
#include "support/platform/syscalls.h"
#include "support/screen/console.h"
#include "testkit/case_name.h"
#include "testkit/cp437_text.h"
#include "testkit/fake_clock.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"
#include "words/review_records.h"
#include "words/scan.h"
#include "words/word_tree.h"

namespace {

// ---- The pairs -------------------------------------------------------------

uint32_t NextRandom(uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<uint32_t>(state >> 16);
}

// A word of two to eleven letters, now and then with an apostrophe inside.
std::string RandomWord(uint64_t& state) {
  const size_t length = 2 + NextRandom(state) % 6 + NextRandom(state) % 5;
  std::string word;
  for (size_t i = 0; i < length; ++i) word += static_cast<char>('a' + NextRandom(state) % 26);
  if (NextRandom(state) % 9 == 0) word.insert(1 + NextRandom(state) % (length - 1), "'");
  return word;
}

// The n-th word of the given length in the order aaaaa, aaaab, ...
std::string NumberedWord(uint64_t n, int letters) {
  std::string word(letters, 'a');
  for (int i = letters - 1; i >= 0 && n > 0; --i, n /= 26)
    word[i] = static_cast<char>('a' + n % 26);
  return word;
}

std::string WithCapital(std::string word) {
  word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

// The words as a text of lines of per_line words, ended by line_end.
std::string TextOf(const std::vector<std::string>& words, size_t per_line,
                   std::string_view line_end) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    text += words[i];
    text += (i + 1) % per_line == 0 || i + 1 == words.size() ? line_end : std::string_view(" ");
  }
  return text;
}

// The lines in byte order, each once, ended by LF.
std::string SortedDictionary(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  std::string text;
  for (const std::string& w : words) text += w + "\n";
  return text;
}

constexpr std::string_view kLetter =
    "Dear Sir,\n"
    "I'm writting to you about the cat's TOY, isn't it?  The toy is\n"
    "well-known: abc123def, dogs' rock'' 'tis s' and the root of it all.\n"
    "\n"
    "   Yours sincerly,  \n"
    "     the Writter\n";

constexpr std::string_view kLetterDictionary =
    "about\nabc\nall\ncat's\ndear\ndef\ndogs\ni'm\nis\nisn't\nit\nknown\nof\nroot\n"
    "sincerely\nsir\nthe\nto\ntoy\nwell\nwriting\nyou\nyours\n";

std::string Crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Every command, a correction, a second round and keys the review ignores.
constexpr std::string_view kEveryCommand =
    "?NNAPCwriting\rMIMLNY"
    "IIIIIIIIAN";

// Lines around the line reader's 255-byte pieces, and a lone CR inside a word.
std::string LongLinesDocument() {
  std::string text = std::string(250, 'x') + " tipo unknwn\n";  // a word across byte 255
  text += std::string(254, ' ') + "tipo\n";
  text += "Tipo " + std::string(290, 'q') + " mispeled\n";  // a word longer than a piece
  text += std::string(600, 'z') + "\n";
  for (int i = 0; i < 40; ++i) text += "mispeled tipo unknwn ";
  text += "\nab\rcd tipo\r\n";
  return text;
}

std::string LongLinesDictionary() {
  return "ab\ncd\n" + std::string(300, 'p') + "\ntipa\n" + std::string(260, 'x') + "\n";
}

// Every two-letter word and a vocabulary drawn unevenly, so that a few words
// are frequent; most are in the dictionary, the rest are unknown.
struct Vocabulary {
  std::vector<std::string> words;
  std::vector<std::string> known;
};

Vocabulary ManyWords(size_t count) {
  uint64_t state = 88172645463325252u;
  Vocabulary v;
  for (int i = 0; i < 26 * 26; ++i) v.words.push_back(NumberedWord(i, 2));
  while (v.words.size() < count) v.words.push_back(RandomWord(state));
  for (size_t i = 0; i < v.words.size(); ++i)
    if (i % 5 != 3) v.known.push_back(v.words[i]);
  return v;
}

std::string ManyWordsDocument() {
  uint64_t state = 2463534242u;
  Vocabulary v = ManyWords(4000);
  std::vector<std::string> text = v.words;
  for (int i = 0; i < 20000; ++i) {
    const uint64_t r = NextRandom(state) % 4000;
    std::string w = v.words[r * r / 4000];
    text.push_back(i % 7 == 0 ? WithCapital(w) : w);
  }
  return TextOf(text, 11, "\r\n");
}

std::string ManyWordsDictionary() {
  return SortedDictionary(ManyWords(4000).known);
}

// Keys in a cycle that never says Y, so that the review ends at the first N
// after its last word.
std::string CycledKeys(std::string_view cycle, size_t times) {
  std::string keys;
  for (size_t i = 0; i < times; ++i) keys += cycle;
  return keys;
}

// count distinct six-letter words, scattered through the order so that the
// tree stays shallow.
std::vector<std::string> DistinctWords(int count) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i)
    words.push_back(NumberedWord(uint64_t(i) * 104729 % 308915776, 6));
  return words;
}

std::string DistinctWordsDocument(int count) {
  return TextOf(DistinctWords(count), 8, "\n");
}

// The words of DistinctWordsDocument but one in a hundred, and "root".
std::string DistinctWordsDictionary(int count) {
  std::vector<std::string> known = {"root"};
  const std::vector<std::string> words = DistinctWords(count);
  for (size_t i = 0; i < words.size(); ++i)
    if (i % 100 != 50) known.push_back(words[i]);
  return SortedDictionary(known);
}

// 500000 lines: five-letter words spread from a to z, and the letter's words.
std::string LargeDictionary() {
  std::vector<std::string> words;
  for (uint64_t i = 0; i < 500000 - 23; ++i) words.push_back(NumberedWord(i * 23, 5));
  std::string letter(kLetterDictionary);
  for (size_t start = 0, end; (end = letter.find('\n', start)) != std::string::npos;
       start = end + 1)
    words.push_back(letter.substr(start, end - start));
  return SortedDictionary(words);
}

std::string LargeDictionaryDocument() {
  std::string text(kLetter);
  for (uint64_t i = 0; i < 300; ++i) text += NumberedWord(i * 1999 % 11881376, 5) + " zzzzz\n";
  return text;
}

struct Case {
  const char* name;
  std::function<std::string()> document;
  std::function<std::string()> dictionary;
  std::function<std::string()> keys;
};

std::function<std::string()> Fixed(std::string_view text) {
  return [text] { return std::string(text); };
}

const Case kCases[] = {
    {"letter_lf", Fixed(kLetter), Fixed(kLetterDictionary), Fixed(kEveryCommand)},
    {"letter_crlf", [] { return Crlf(kLetter); }, [] { return Crlf(kLetterDictionary); },
     Fixed("CABC\rAACsincerely\rMCwriter\rCwriting\rN")},
    {"trailing_blanks", Fixed("the cat   \r\nsat on   the mat  \n  \n"),
     Fixed("cat  \nmat\t\non \nroot   \nsat\n  \nthe\n"), Fixed("AAAAN")},
    {"byte_26",
     Fixed("one tow\x1a"
           "three\r\n\x1a"
           "after fower\r\n"),
     Fixed("one\nthree\ntwo\n\x1a"
           "four\nroot\n"),
     Fixed("AAAAN")},
    {"document_after_byte_26",
     Fixed("helo there\r\n\x1a"
           "never read\r\n"),
     Fixed("hello\nroot\nthere\n"), Fixed("MN")},
    {"nul_bytes", Fixed(std::string_view("ab\0cd wurd\0\0\n\0\n", 15)),
     Fixed(std::string_view("\0\nab\ncd\nroot\n", 13)), Fixed("ACxx\rAN")},
    {"long_lines", LongLinesDocument, LongLinesDictionary,
     Fixed("MCtypo\rNNNAMACmisspelled\rAIIAMIIAMIIAN")},
    {"dictionary_out_of_order", Fixed("ant bee cat dog eel\n"),
     Fixed("bee\nant\ncat\neel\ndog\nroot\n"), Fixed("AAAN")},
    {"dictionary_without_root", Fixed("the root of the tree\n"), Fixed("of\nthe\ntree\n"),
     Fixed("AN")},
    {"dictionary_empty", Fixed("some words here\n"), Fixed(""), Fixed("AIMAN")},
    {"document_empty", Fixed(""), Fixed(kLetterDictionary), Fixed("AN")},
    {"no_unknown_words", Fixed("the cat sat\n"), Fixed("cat\nroot\nsat\nthe\n"), Fixed("")},
    {"many_words", ManyWordsDocument, ManyWordsDictionary,
     [] { return CycledKeys("AICfixed\rMIIINPMIIA", 200); }},
    {"dictionary_500000_lines", LargeDictionaryDocument, LargeDictionary,
     [] { return CycledKeys("AIIMCword\r", 60) + "N"; }},
    {"heap_nearly_full", [] { return DistinctWordsDocument(11000); },
     [] { return DistinctWordsDictionary(11000); },
     [] { return CycledKeys("MCabcdefgh\rA", 30) + "L" + "AN"; }},
    {"heap_full_in_review", [] { return DistinctWordsDocument(11850); },
     [] { return DistinctWordsDictionary(11850); }, [] { return CycledKeys("A", 200); }},
    {"heap_full_while_sorting", [] { return DistinctWordsDocument(11950); }, Fixed("root\n"),
     Fixed("")},
    {"heap_full_in_scan", [] { return DistinctWordsDocument(20000); }, Fixed("root\n"), Fixed("")},
};

// ---- The record ------------------------------------------------------------

// FNV-1a, 64 bits: the same figure on every machine.
std::string Digest(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325u;
  for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001b3u;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Printable ASCII as it is, every other byte as \xNN, the line ends shown and
// kept.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 32 && b < 127 && c != '\\') {
      out += c;
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n\n";
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
  return out;
}

// The attributes of a row, run-length coded: "1f*78 17*2".
std::string AttributeRuns(int y) {
  std::string runs;
  for (int x = 1; x <= kScreenCols;) {
    const uint8_t attr = ScreenCell(x, y).attr;
    int end = x;
    while (end <= kScreenCols && ScreenCell(end, y).attr == attr) ++end;
    char run[16];
    std::snprintf(run, sizeof run, "%s%02x*%d", runs.empty() ? "" : " ", attr, end - x);
    runs += run;
    x = end;
  }
  return runs;
}

std::string Screen() {
  std::string out =
      "cursor " + std::to_string(CursorColumn()) + "," + std::to_string(CursorRow()) + "\n";
  for (int y = 1; y <= kScreenRows; ++y) out += "|" + Cp437ToUtf8(ScreenRow(y)) + "|\n";
  for (int y = 1; y <= kScreenRows; ++y) out += AttributeRuns(y) + "\n";
  return out;
}

// Lists of more items than this are written as their number and a digest.
constexpr size_t kListedItems = 400;

std::string Listed(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& item : items) all += item + "\n";
  if (items.size() <= kListedItems) return all;
  return std::to_string(items.size()) + " items, digest " + Digest(all) + "\n";
}

std::string LineList(const WordNode* node) {
  std::string lines;
  for (const LineRef* ref = node->lines; ref; ref = ref->next)
    lines += " " + std::to_string(ref->line);
  return lines;
}

std::string WordIndex() {
  std::vector<std::string> items;
  for (const WordLink* link = SortedWords; link; link = link->next)
    items.push_back(Escaped(WordText(link->word)) + ":" + LineList(link->word));
  return "LineNo " + std::to_string(LineNo) + ", UniqueCount " + std::to_string(UniqueCount) +
         "\n" + Listed(items);
}

std::string Entries(const ReviewEntry* list) {
  std::vector<std::string> items;
  for (const ReviewEntry* e = list; e; e = e->next)
    items.push_back(Escaped(WordText(e->word)) + " -> " + Escaped(StrText(e->replacement)));
  return Listed(items);
}

std::string Files() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename().string());
  std::string out;
  for (const std::string& name : names) {
    const std::string bytes = ReadFile(name);
    out += name + ", " + std::to_string(bytes.size()) + " bytes";
    out +=
        bytes.size() <= 4096 ? ":\n" + Escaped(bytes) + "\n" : ", digest " + Digest(bytes) + "\n";
  }
  return out;
}

// The screen each time the review waits for a key: whole for a short review,
// as a digest for a long one.
std::vector<std::string> ScreensAtKeys;
const ConsoleBackend* ScriptedBackend = nullptr;
ConsoleBackend RecordingBackend;

int RecordScreenAndReadKey() {
  ScreensAtKeys.push_back(Screen());
  return ScriptedBackend->read_key();
}

std::string KeyScreens() {
  std::string out;
  const bool whole = ScreensAtKeys.size() <= 12;
  for (size_t i = 0; i < ScreensAtKeys.size(); ++i)
    out += "key " + std::to_string(i + 1) + ": " +
           (whole ? "\n" + ScreensAtKeys[i] : Digest(ScreensAtKeys[i]) + "\n");
  return out;
}

struct Phase {
  const char* name;
  void (*run)();
  std::string (*state)();
};

const Phase kPhases[] = {
    {"scan", ScanDocument, WordIndex},
    {"check", CheckDictionary,
     [] { return "UnknownCount " + std::to_string(UnknownCount) + "\n" + Entries(UnknownList); }},
    {"review", ReviewWords,
     [] {
       return "AddCount " + std::to_string(AddCount) + ", ChangeCount " +
              std::to_string(ChangeCount) + "\n" + KeyScreens() + "UnknownList:\n" +
              Entries(UnknownList) + "ChangeList:\n" + Entries(ChangeList);
     }},
    {"correction", CorrectDocument, nullptr},
    {"update", UpdateDictionary, nullptr},
};

// Runs the phases in order until one ends the run, writing down each.
std::string RecordPhases(const std::string& keys) {
  std::string record;
  for (const Phase& phase : kPhases) {
    int code = -1;
    const std::string out = StdoutOf([&] { code = ExitCodeOf(phase.run); });
    record += "== " + std::string(phase.name) + "\n";
    if (code >= 0) record += "exit " + std::to_string(code) + ", " + Escaped(out) + "\n";
    record += "free heap " + std::to_string(MaxAvail()) + "\n";
    if (phase.state && code < 0) record += phase.state();
    record += Screen();
    if (code >= 0) break;
  }
  if (!keys.empty()) record += "keys left " + std::to_string(KeysLeft()) + "\n";
  return record + "== files\n" + Files();
}

// The first line where the records part, with its number, or empty.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  size_t line = 1, i = 0;
  for (; i < expected.size() && i < actual.size() && expected[i] == actual[i]; ++i)
    if (expected[i] == '\n') ++line;
  if (i == expected.size() && i == actual.size()) return "";
  auto line_at = [&](const std::string& s) {
    const size_t start = s.rfind('\n', i == 0 ? 0 : i - 1);
    const size_t from = start == std::string::npos || i == 0 ? 0 : start + 1;
    return s.substr(from, s.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + "\n  expected: " + line_at(expected) +
         "\n  actual:   " + line_at(actual);
}

class PhasesGolden : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_.Enter();
    ResetRun();
    UseTestSyscalls();
    UseSteppingClock(40'000'000);
  }
  void TearDown() override {
    ResetRun();
    UseTestSyscalls();
  }

  // Names the files as a run started in their folder does, and paints the
  // main screen.
  static void StartRun(const std::string& keys) {
    DocName = DocFile = "letter.txt";
    DictName = "ORTHEX.DCT";
    UseFakeConsole(keys);
    ScriptedBackend = Backend;
    RecordingBackend = *Backend;
    RecordingBackend.read_key = RecordScreenAndReadKey;
    Backend = &RecordingBackend;
    ScreensAtKeys.clear();
    PaintMainScreen();
  }

  ScopedTempDir dir_;
};

TEST_P(PhasesGolden, EveryResultAsRecorded) {
  const Case& c = GetParam();
  WriteFile("letter.txt", c.document());
  WriteFile("ORTHEX.DCT", c.dictionary());
  const std::string keys = c.keys();
  StartRun(keys);
  const std::string record = RecordPhases(keys);

  const std::string golden = std::string(ORX_GOLDEN_DIR) + "/" + c.name + ".txt";
  if (std::getenv("ORX_WRITE_GOLDEN")) {
    WriteFile(golden, record);
    return;
  }
  ASSERT_TRUE(FileExists(golden)) << golden << " is missing: see this test's header";
  EXPECT_EQ(FirstDifference(ReadFile(golden), record), "") << golden;
}

INSTANTIATE_TEST_SUITE_P(Pairs, PhasesGolden, testing::ValuesIn(kCases), CaseName<Case>);

}  // namespace
