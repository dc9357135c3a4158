// The phases timed over real English text with the default dictionary, each
// on its own through a quiet run, in bytes per second of the file it reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>

#include "correction/correction.h"
#include "dictionary/check.h"
#include "dictionary/update.h"
#include "review/review.h"
#include "review/suggest.h"
#include "support/files/files.h"
#include "support/files/line_reader.h"
#include "support/files/rewrite.h"
#include "testkit/quiet_run.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"
#include "words/checked_spans.h"
#include "words/markdown_prose.h"
#include "words/review_records.h"
#include "words/scan.h"

namespace {

const std::string kDictionary = ORX_DICTIONARY;

int64_t SizeOf(const std::string& path) {
  return static_cast<int64_t>(ReadFile(path).size());
}

void ReadAllLines(const std::string& path, uint8_t* buffer, uint16_t size) {
  Assign(InFile, path);
  OpenForReading(InFile);
  SetTextBuf(InFile, buffer, size);
  std::string line;
  while (!Eof(InFile)) {
    GetLine(InFile, line);
    benchmark::DoNotOptimize(line.size());
  }
  Close(InFile);
}

// Reads through IoBuffer, as the scan and the check do, or through a file's
// own 128 bytes.
void BM_GetLine(benchmark::State& state, const std::string& path, bool own_buffer) {
  StartQuietRun(path, kDictionary);
  for (auto _ : state) {
    if (own_buffer)
      ReadAllLines(path, InFile.own_buffer, kOwnBufferSize);
    else
      ReadAllLines(path, IoBuffer, kIoBufferSize);
  }
  state.SetBytesProcessed(state.iterations() * SizeOf(path));
}

// The scan of the document read in a mode: a Markdown text read as plain
// text and as Markdown is the same bytes scanned both ways.
void BM_Scan(benchmark::State& state, const std::string& path, MarkupMode mode) {
  for (auto _ : state) {
    state.PauseTiming();
    StartQuietRun(path, kDictionary);
    DocumentMode = mode;
    state.ResumeTiming();
    ScanDocument();
  }
  state.SetBytesProcessed(state.iterations() * SizeOf(path));
}

// The Markdown reader alone on the text in memory: the parser and the prose
// it hands out, the part of the Markdown scan that the plain scan lacks.
void BM_MarkdownProse(benchmark::State& state, const std::string& path) {
  const std::string text = ReadFile(path);
  TextParts prose;
  for (auto _ : state) {
    prose.clear();
    FindMarkdownProse(text, prose);
    benchmark::DoNotOptimize(prose.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The checked spans of a document read in a markup mode: reading it whole,
// its lines, its prose and the parts of each line, without the words.
void BM_CheckedSpans(benchmark::State& state, const std::string& path, MarkupMode mode) {
  StartQuietRun(path, kDictionary);
  for (auto _ : state) {
    state.PauseTiming();
    DocumentMode = mode;
    TryOpenWithIoBuffer(path);
    state.ResumeTiming();
    benchmark::DoNotOptimize(ReadCheckedSpans(InFile).Count());
    state.PauseTiming();
    Close(InFile);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * SizeOf(path));
}

// In bytes of the dictionary, which the check reads nearly to its end.
void BM_Check(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    state.PauseTiming();
    StartQuietRun(path, kDictionary);
    ScanDocument();
    state.ResumeTiming();
    CheckDictionary();
  }
  state.SetBytesProcessed(state.iterations() * SizeOf(kDictionary));
}

// The review's keys for a number of unknown words: each answered with a key.
using ReviewKeys = std::string (*)(int32_t unknown_words);

template <char kKey>
std::string EveryWordWith(int32_t unknown_words) {
  return std::string(unknown_words, kKey) + "N";
}

// The first 100 unknown words added, every other one marked.
std::string HundredAddedTheRestMarked(int32_t unknown_words) {
  const int32_t added = std::min(unknown_words, 100);
  return std::string(added, 'A') + std::string(unknown_words - added, 'M') + "N";
}

// Runs the scan, the check and a review that answers the unknown words with
// the keys given.
void Review(ReviewKeys keys, const std::string& document, const std::string& dictionary) {
  StartQuietRun(document, dictionary);
  ScanDocument();
  CheckDictionary();
  StartQuietRun(document, dictionary, keys(UnknownCount));
  ScanDocument();
  CheckDictionary();
  ReviewWords();
}

// Times phase, which rewrites file, once a pass: each pass a run of its own,
// on file holding text again and without the backup the pass before made.
void TimeRewrites(benchmark::State& state, const std::string& file, const std::string& text,
                  void (*phase)()) {
  for (auto _ : state) {
    state.PauseTiming();
    TryErase(file);
    TryErase(BackupName(file));
    ResetRewrites();
    WriteFile(file, text);
    state.ResumeTiming();
    phase();
  }
}

// The corrections the review chose, made in the document.
void BM_Correction(benchmark::State& state, const std::string& path, ReviewKeys keys) {
  const ScopedTempDir dir;
  const std::string document = dir.File("DOC.TXT");
  const std::string text = ReadFile(path);
  WriteFile(document, text);
  Review(keys, document, kDictionary);
  TimeRewrites(state, document, text, CorrectDocument);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["changes"] = ChangeCount;
  state.counters["document_bytes"] = static_cast<double>(text.size());
}

// The words the review chose added, in bytes of the dictionary rewritten.
void BM_Update(benchmark::State& state, const std::string& path, ReviewKeys keys) {
  const ScopedTempDir dir;
  const std::string dictionary = dir.File("ORTHEX.DCT");
  const std::string document = dir.File("DOC.TXT");
  const std::string words = ReadFile(kDictionary);
  WriteFile(dictionary, words);
  WriteFile(document, ReadFile(path));
  Review(keys, document, dictionary);
  TimeRewrites(state, dictionary, words, UpdateDictionary);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(words.size()));
  state.counters["added"] = AddCount;
}

// The suggestions for one word, as the review finds them when C is pressed:
// one pass over the dictionary file and a look into the commonness table.
void BM_Suggest(benchmark::State& state, const std::string& dictionary, const char* word) {
  SuggestionList list;
  for (auto _ : state) {
    FindSuggestions(word, dictionary, nullptr, list);
    benchmark::DoNotOptimize(list.count);
  }
  state.counters["suggestions"] = list.count;
}

const std::string kGpl = ORX_GPL_TEXT;
const std::string kJargon = ORX_JARGON_TEXT;
const std::string kJargon1m = ORX_JARGON_1M_TEXT;
const std::string kMarkdown = ORX_MARKDOWN_TEXT;
const std::string kLargeDictionary = ORX_LARGE_DICTIONARY;

}  // namespace

BENCHMARK_CAPTURE(BM_GetLine, gpl3, kGpl, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetLine, jargon, kJargon, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetLine, dictionary, kDictionary, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetLine, jargon_128_byte_buffer, kJargon, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetLine, dictionary_128_byte_buffer, kDictionary, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scan, gpl3, kGpl, MarkupMode::kPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scan, jargon, kJargon, MarkupMode::kPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scan, markdown_as_plain, kMarkdown, MarkupMode::kPlain)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Scan, markdown_as_markdown, kMarkdown, MarkupMode::kMarkdown)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MarkdownProse, markdown, kMarkdown)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CheckedSpans, markdown, kMarkdown, MarkupMode::kMarkdown)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, gpl3, kGpl)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Check, jargon, kJargon)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Correction, gpl3, kGpl, EveryWordWith<'M'>)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Correction, jargon, kJargon, EveryWordWith<'M'>)
    ->Unit(benchmark::kMicrosecond);
// The 1 MB text, 100 words added and the rest marked.
BENCHMARK_CAPTURE(BM_Correction, jargon_1m, kJargon1m, HundredAddedTheRestMarked)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Update, gpl3, kGpl, EveryWordWith<'A'>)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Update, jargon, kJargon, EveryWordWith<'A'>)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Update, jargon_1m, kJargon1m, HundredAddedTheRestMarked)
    ->Unit(benchmark::kMicrosecond);

// A short, a middling and a long word, and one that nothing is near.
BENCHMARK_CAPTURE(BM_Suggest, teh, kDictionary, "teh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Suggest, recieve, kDictionary, "recieve")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Suggest, accomodation, kDictionary, "accomodation")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Suggest, xqzvbkwj, kDictionary, "xqzvbkwj")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Suggest, teh_500k, kLargeDictionary, "teh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Suggest, recieve_500k, kLargeDictionary, "recieve")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Suggest, accomodation_500k, kLargeDictionary, "accomodation")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Suggest, xqzvbkwj_500k, kLargeDictionary, "xqzvbkwj")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
