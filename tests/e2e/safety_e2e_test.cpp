// Nothing is lost when a run is killed, when two runs meet, or when a signal
// or a strange file comes: whole runs in the pseudo-terminal, the files read
// back afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "testkit/orx_run.h"

namespace {

constexpr int kPumpMs = 20;
constexpr const char* kDictionary = "about\nalpha\nbeta\ncat\nnote\nroot\nthe\n";

struct Folder {
  ScopedTempDir temp;
  const std::string dir = temp.path;
  std::string File(const std::string& name) const { return dir + "/" + name; }
  OrxOptions RunOn(const std::string& document) const {
    OrxOptions options;
    options.dir = dir;
    options.args = {document};
    return options;
  }
};

// The word the review shows now, once its screen is drawn down to the bare
// prompt, else "".
std::string ShownWord(const ScreenShot& screen) {
  if (screen.Text(14, 3, 13) != "   Action? " || screen.Text(14, 14, 40) != std::string(27, ' '))
    return {};
  std::string row = screen.Text(6, 3, 78);
  if (row.rfind(" Word: ", 0) != 0) return {};
  return row.substr(7, row.find(' ', 7) - 7);
}

// The counter of the word shown ("Word 2 of 5"), which tells one showing of a
// word from the next.
std::string Counter(const ScreenShot& screen) {
  std::string row = screen.Row(3);
  size_t at = row.find("Word ");
  return at == std::string::npos ? "" : row.substr(at);
}

using Answers = std::map<std::string, std::string>;

// Answers each word the review shows with its keys, declines a second round,
// and returns the exit code (-1 at the deadline).
int AnswerEveryWord(OrxRun& run, const Answers& answers) {
  std::string answered;
  bool declined = false;
  for (int waited = 0; waited <= kWaitMs; waited += kPumpMs) {
    int code = run.WaitForExit(kPumpMs);
    if (code != -1) return code;
    ScreenShot screen = run.Screen();
    if (!declined && screen.Shows(16, "go through the words again?")) {
      run.Type("n");
      declined = true;
    }
    std::string word = ShownWord(screen);
    if (word.empty() || Counter(screen) == answered || !answers.count(word)) continue;
    run.Type(answers.at(word));
    answered = Counter(screen);
  }
  return -1;
}

// Waits until the review shows its first word.
bool ReachesTheReview(OrxRun& run) {
  for (int waited = 0; waited <= kWaitMs; waited += kPumpMs) {
    if (!ShownWord(run.Screen()).empty()) return true;
    if (!run.WaitForText(1, "\x01", kPumpMs) && run.WaitForExit(0) != -1) return false;
  }
  return false;
}

// Every fifth line of a dictionary, and the lines of the words given, in the
// dictionary's order.
std::string EveryFifthWordAnd(const std::string& dictionary, const std::set<std::string>& words) {
  std::string kept;
  size_t start = 0;
  for (int n = 0; start < dictionary.size(); n++) {
    size_t end = dictionary.find('\n', start) + 1;
    std::string line = dictionary.substr(start, end - start);
    if (n % 5 == 0 || words.count(line.substr(0, line.size() - 1))) kept += line;
    start = end;
  }
  return kept;
}

const std::set<std::string> kLetterWords = {"after", "cat",  "line", "mat",
                                            "on",    "root", "sat",  "the"};

// The size of a file, -1 when there is none.
long SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Lets the run go on in slices of a fifth of a millisecond, stopped between
// them, and kills it in the first pause at which the moment has come; nothing
// when it ends first. The slices are short enough to find a rewrite of a few
// milliseconds half done.
void KillAt(OrxRun& run, const std::function<bool()>& moment) {
  const struct timespec slice = {0, 200'000};
  for (int steps = 0; steps < 5 * kWaitMs && run.WaitForExit(0) == -1; steps++) {
    run.Signal(SIGSTOP);
    // Reads what the run wrote, so that it never waits for the terminal.
    run.WaitForText(1, "\x01", 0);
    if (moment()) break;
    run.Signal(SIGCONT);
    nanosleep(&slice, nullptr);
  }
  run.Signal(SIGKILL);
  run.WaitForExit();
}

// The run is killed at moments spread over its two rewrites: a document of
// 200 KB with 8000 changes and a dictionary of 20000 lines. Whatever the
// moment, each name holds its whole old or whole new text, and a second run
// to the end leaves the new texts under the names and the old ones whole in
// the backups, with nothing of the killed run beside them.
TEST(SafetyEndToEnd, KilledDuringTheRewritesTheNextRunLosesNothing) {
  std::string old_letter, new_letter;
  for (int i = 0; i < 4000; i++) {
    old_letter += "Teh zorbly cat sat on teh mat, line after line.\n";
    new_letter += "The zorbly cat sat on the mat, line after line.\n";
  }
  const std::string old_dictionary = EveryFifthWordAnd(ReadFile(ORX_DICTIONARY), kLetterWords);
  std::string new_dictionary = old_dictionary;
  size_t line = 0;
  while (line < new_dictionary.size() && new_dictionary.compare(line, 6, "zorbly") < 0)
    line = new_dictionary.find('\n', line) + 1;
  new_dictionary.insert(line, "zorbly\n");
  const Answers answers = {{"teh", "cthe\r"}, {"zorbly", "a"}};

  struct Moment {
    const char* name;
    const char* file;
    long size;  // the moment comes when the file has at least this size
  } moments[] = {
      {"as the new letter is begun", ".LETTER.TXT.orx-new", 0},
      {"with half the new letter written", ".LETTER.TXT.orx-new", 100000},
      {"once the letter's backup is made", "LETTER.TX$", 0},
      {"with half the new dictionary written", ".ORTHEX.DCT.orx-new", 100000},
      {"once the dictionary's backup is made", "ORTHEX.DC$", 0},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(std::string("killed ") + m.name);
    Folder folder;
    WriteFile(folder.File("LETTER.TXT"), old_letter);
    WriteFile(folder.File("ORTHEX.DCT"), old_dictionary);
    {
      OrxRun run(folder.RunOn("LETTER.TXT"));
      ASSERT_TRUE(ReachesTheReview(run));
      run.Type("cthe\r");
      ASSERT_TRUE(run.WaitForText(3, "Word 2 of 2"));
      run.Type("a");
      ASSERT_TRUE(run.WaitForText(16, "go through the words again?"));
      run.Type("n");
      KillAt(run, [&] { return SizeOf(folder.File(m.file)) >= m.size; });
    }
    std::string letter = ReadFile(folder.File("LETTER.TXT"));
    std::string dictionary = ReadFile(folder.File("ORTHEX.DCT"));
    ASSERT_TRUE(letter == old_letter || letter == new_letter) << letter.size() << " bytes";
    ASSERT_TRUE(dictionary == old_dictionary || dictionary == new_dictionary)
        << dictionary.size() << " bytes";
    {
      OrxRun run(folder.RunOn("LETTER.TXT"));
      EXPECT_EQ(AnswerEveryWord(run, answers), 0);
    }
    EXPECT_EQ(ReadFile(folder.File("LETTER.TXT")), new_letter);
    EXPECT_EQ(ReadFile(folder.File("LETTER.TX$")), old_letter);
    EXPECT_EQ(ReadFile(folder.File("ORTHEX.DCT")), new_dictionary);
    EXPECT_EQ(ReadFile(folder.File("ORTHEX.DC$")), old_dictionary);
    EXPECT_FALSE(FileExists(folder.File(".LETTER.TXT.orx-new")));
    EXPECT_FALSE(FileExists(folder.File(".ORTHEX.DCT.orx-new")));
    if (HasFailure()) return;
  }
}

// A second run on a document that a run is checking is refused before it
// touches anything; the first run goes on to its end.
TEST(SafetyEndToEnd, SecondRunOnTheSameDocumentIsRefused) {
  Folder folder;
  WriteFile(folder.File("LETTER.TXT"), "A note about zorbly.\n");
  WriteFile(folder.File("ORTHEX.DCT"), kDictionary);
  OrxRun first(folder.RunOn("LETTER.TXT"));
  ASSERT_TRUE(ReachesTheReview(first));
  {
    OrxRun second(folder.RunOn("LETTER.TXT"));
    EXPECT_EQ(second.WaitForExit(), 1);
    EXPECT_TRUE(
        second.Screen().Shows(0, "Another run (process " + std::to_string(first.Pid()) +
                                     ") is using LETTER.TXT; try again when it has ended."));
    EXPECT_TRUE(second.ModesRestored());
  }
  EXPECT_EQ(ReadFile(folder.File("LETTER.TXT")), "A note about zorbly.\n");
  EXPECT_EQ(AnswerEveryWord(first, {{"zorbly", "czorba\r"}}), 0);
  EXPECT_EQ(ReadFile(folder.File("LETTER.TXT")), "A note about zorba.\n");
  EXPECT_EQ(ReadFile(folder.File("LETTER.TX$")), "A note about zorbly.\n");
}

// Two runs on two documents that share the dictionary end their reviews at
// once: each update merges into the dictionary as the other left it, so both
// words are in it and every old line stays.
TEST(SafetyEndToEnd, TwoRunsSharingADictionaryKeepEachOthersWords) {
  Folder folder;
  WriteFile(folder.File("ONE.TXT"), "alpha zorbly\n");
  WriteFile(folder.File("TWO.TXT"), "beta quaxle\n");
  WriteFile(folder.File("ORTHEX.DCT"), kDictionary);
  OrxRun one(folder.RunOn("ONE.TXT"));
  OrxRun two(folder.RunOn("TWO.TXT"));
  ASSERT_TRUE(ReachesTheReview(one));
  ASSERT_TRUE(ReachesTheReview(two));
  one.Type("a");
  two.Type("a");
  ASSERT_TRUE(one.WaitForText(16, "go through the words again?"));
  ASSERT_TRUE(two.WaitForText(16, "go through the words again?"));
  one.Type("n");
  two.Type("n");
  EXPECT_EQ(one.WaitForExit(), 0);
  EXPECT_EQ(two.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(folder.File("ORTHEX.DCT")),
            "about\nalpha\nbeta\ncat\nnote\nquaxle\nroot\nthe\nzorbly\n");
  std::string backup = ReadFile(folder.File("ORTHEX.DC$"));
  EXPECT_TRUE(backup == "about\nalpha\nbeta\ncat\nnote\nquaxle\nroot\nthe\n" ||
              backup == "about\nalpha\nbeta\ncat\nnote\nroot\nthe\nzorbly\n")
      << backup;
}

// One run reviews the dictionary of another as its document: the other's
// update waits, saying which run it waits for, and a Ctrl-C, SIGTERM or
// SIGHUP then ends that run by the signal with the dictionary untouched and
// its added word kept beside it, as its report says; the next run adds it.
TEST(SafetyEndToEnd, AWaitForAnotherRunsDocumentEndsKeepingTheWords) {
  struct Case {
    const char* name;
    int signal;
  } cases[] = {{"ctrl-c", SIGINT}, {"terminate", SIGTERM}, {"hangup", SIGHUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    WriteFile(folder.File("LETTER.TXT"), "A note about zorbly.\n");
    WriteFile(folder.File("ORTHEX.DCT"), kDictionary);
    WriteFile(folder.File("OTHER.DCT"), "about\nalpha\nbeta\ncat\nnote\nroot\n");
    OrxOptions reviewing = folder.RunOn("ORTHEX.DCT");
    reviewing.args = {"-d", "OTHER.DCT", "ORTHEX.DCT"};
    OrxRun holder(reviewing);
    ASSERT_TRUE(ReachesTheReview(holder));
    OrxRun run(folder.RunOn("LETTER.TXT"));
    ASSERT_TRUE(ReachesTheReview(run));
    run.Type("a");
    ASSERT_TRUE(run.WaitForText(16, "go through the words again?"));
    run.Type("n");
    const std::string note = " Waiting for another run to finish with ORTHEX.DCT (process " +
                             std::to_string(holder.Pid()) + ")";
    ASSERT_TRUE(run.WaitForText(0, note));
    if (c.signal == SIGINT)
      run.Type("\x03");
    else if (c.signal == SIGHUP)
      run.HangUp();
    else
      run.Signal(c.signal);
    EXPECT_EQ(run.WaitForExit(), 256 + c.signal);
    if (c.signal != SIGHUP) {
      EXPECT_TRUE(run.ModesRestored());
      // The report wraps where the process's number puts its end.
      std::string report;
      for (const std::string& line : run.Lines()) report += line + " ";
      while (report.find("  ") != std::string::npos) report.erase(report.find("  "), 1);
      EXPECT_EQ(report, "ORTHEX.DCT was in use by another run (process " +
                            std::to_string(holder.Pid()) +
                            ") when the wait for it was stopped: it is unchanged, and orx kept "
                            "the 1 word to add in ORTHEX.DCT.orx-words, one a line. ");
    }
    EXPECT_EQ(ReadFile(folder.File("ORTHEX.DCT.orx-words")), "zorbly\n");
    EXPECT_EQ(ReadFile(folder.File("ORTHEX.DCT")), kDictionary);
    EXPECT_EQ(ReadFile(folder.File("LETTER.TXT")), "A note about zorbly.\n");
    EXPECT_FALSE(FileExists(folder.File("ORTHEX.DC$")));
    holder.Signal(SIGTERM);
    EXPECT_EQ(holder.WaitForExit(), 256 + SIGTERM);
    // The next run that adds a word adds the kept one too, once.
    WriteFile(folder.File("LETTER.TXT"), "A note about zorbly and quaxle.\n");
    OrxRun next(folder.RunOn("LETTER.TXT"));
    EXPECT_EQ(AnswerEveryWord(next, {{"and", "i"}, {"quaxle", "a"}, {"zorbly", "a"}}), 0);
    EXPECT_EQ(ReadFile(folder.File("ORTHEX.DCT")),
              "about\nalpha\nbeta\ncat\nnote\nquaxle\nroot\nthe\nzorbly\n");
    EXPECT_FALSE(FileExists(folder.File("ORTHEX.DCT.orx-words")));
    EXPECT_TRUE(next.Screen().Shows(0, "The words an earlier run kept in ORTHEX.DCT.orx-words"));
  }
}

// Two runs whose documents are each other's dictionaries: the first to end
// its review lets its document go and waits for its dictionary, saying which
// run holds it; the second then ends its own, and both add their words.
TEST(SafetyEndToEnd, CrossedDocumentsAndDictionariesBothAddTheirWords) {
  Folder folder;
  WriteFile(folder.File("ONE.DCT"), "alpha\nroot\nzorbly\n");
  WriteFile(folder.File("TWO.DCT"), "alpha\nquaxle\nroot\n");
  OrxOptions first_options = folder.RunOn("ONE.DCT");
  first_options.args = {"-d", "TWO.DCT", "ONE.DCT"};
  OrxOptions second_options = folder.RunOn("TWO.DCT");
  second_options.args = {"-d", "ONE.DCT", "TWO.DCT"};
  OrxRun first(first_options);
  OrxRun second(second_options);
  ASSERT_TRUE(ReachesTheReview(first));
  ASSERT_TRUE(ReachesTheReview(second));
  first.Type("a");
  ASSERT_TRUE(first.WaitForText(16, "go through the words again?"));
  first.Type("n");
  ASSERT_TRUE(first.WaitForText(0, " Waiting for another run to finish with TWO.DCT (process " +
                                       std::to_string(second.Pid()) + ")"));
  EXPECT_EQ(AnswerEveryWord(second, {{"quaxle", "a"}}), 0);
  EXPECT_EQ(first.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(folder.File("ONE.DCT")), "alpha\nquaxle\nroot\nzorbly\n");
  EXPECT_EQ(ReadFile(folder.File("TWO.DCT")), "alpha\nquaxle\nroot\nzorbly\n");
  EXPECT_EQ(ReadFile(folder.File("ONE.DC$")), "alpha\nroot\nzorbly\n");
  EXPECT_EQ(ReadFile(folder.File("TWO.DC$")), "alpha\nquaxle\nroot\n");
}

// A document named as the dictionary's backup, with words only added: the
// dictionary's backup takes another name and the document stays as it was.
TEST(SafetyEndToEnd, DocumentNamedAsTheDictionaryBackupIsKept) {
  Folder folder;
  const std::string note = "A note about zorbly.\n";
  WriteFile(folder.File("ORTHEX.DC$"), note);
  WriteFile(folder.File("ORTHEX.DCT"), kDictionary);
  OrxRun run(folder.RunOn("ORTHEX.DC$"));
  EXPECT_EQ(AnswerEveryWord(run, {{"zorbly", "a"}}), 0);
  EXPECT_EQ(ReadFile(folder.File("ORTHEX.DC$")), note);
  EXPECT_EQ(ReadFile(folder.File("ORTHEX.DC$$")), kDictionary);
  EXPECT_EQ(ReadFile(folder.File("ORTHEX.DCT")),
            "about\nalpha\nbeta\ncat\nnote\nroot\nthe\nzorbly\n");
}

// A FIFO put in place of the document during the review: the next word's
// context opens it without waiting and ends the run with a message, or a
// Ctrl-C typed at once ends it; either way promptly, with the terminal
// restored and the dictionary untouched.
TEST(SafetyEndToEnd, FifoInPlaceOfTheDocumentEndsTheRunPromptly) {
  struct Case {
    const char* name;
    const char* keys;
  } cases[] = {{"next word", "i"}, {"next word, then ctrl-c", "i\x03"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    WriteFile(folder.File("LETTER.TXT"), "A note\nabout zorbly\nand quaxle.\n");
    WriteFile(folder.File("ORTHEX.DCT"), kDictionary);
    OrxRun run(folder.RunOn("LETTER.TXT"));
    ASSERT_TRUE(ReachesTheReview(run));
    ASSERT_EQ(std::rename(folder.File("LETTER.TXT").c_str(), folder.File("LETTER.OLD").c_str()), 0);
    ASSERT_EQ(mkfifo(folder.File("LETTER.TXT").c_str(), 0600), 0);
    run.Type(c.keys);
    int code = run.WaitForExit(2000);
    EXPECT_TRUE(code == 5 || code == 256 + SIGINT) << code;
    if (code == 5) {
      EXPECT_TRUE(
          run.Screen().Shows(0, "Runtime error 5 at opening LETTER.TXT: not a regular file."));
    }
    EXPECT_TRUE(run.ModesRestored());
    EXPECT_EQ(ReadFile(folder.File("ORTHEX.DCT")), kDictionary);
    EXPECT_EQ(ReadFile(folder.File("LETTER.OLD")), "A note\nabout zorbly\nand quaxle.\n");
  }
}

// Every other signal that ends a process, sent during the review, ends the
// run by that signal with the terminal's modes and screen as before the run
// and no file touched.
TEST(SafetyEndToEnd, OtherSignalsRestoreTheTerminalFirst) {
  // A core dump would only slow the test.
  struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  for (int signal_number : {SIGQUIT, SIGUSR1, SIGALRM, SIGSEGV}) {
    SCOPED_TRACE(signal_number);
    Folder folder;
    WriteFile(folder.File("LETTER.TXT"), "A note about zorbly.\n");
    WriteFile(folder.File("ORTHEX.DCT"), kDictionary);
    OrxRun run(folder.RunOn("LETTER.TXT"));
    ASSERT_TRUE(ReachesTheReview(run));
    run.Type("a");
    ASSERT_TRUE(run.WaitForText(16, "go through the words again?"));
    run.Signal(signal_number);
    EXPECT_EQ(run.WaitForExit(), 256 + signal_number);
    EXPECT_TRUE(run.ModesRestored());
    EXPECT_FALSE(run.Screen().Shows(0, "go through the words again?"));
    EXPECT_EQ(ReadFile(folder.File("LETTER.TXT")), "A note about zorbly.\n");
    EXPECT_EQ(ReadFile(folder.File("ORTHEX.DCT")), kDictionary);
    EXPECT_FALSE(FileExists(folder.File("ORTHEX.DC$")));
  }
}

}  // namespace

namespace {

// A FAT or exFAT image mounted through FUSE in a folder of its own: file
// systems without hard links, owners or permissions, and, for FAT, without a
// rename that refuses to replace. Mount says why it cannot where the machine
// does not let it (no /dev/fuse, no driver, no loop device for exFAT, which
// its driver takes only as a block device).
struct FuseImage {
  ScopedTempDir temp;
  const std::string image = temp.path + "/disk.img";
  const std::string mounted = temp.path + "/disk";
  std::string loop_device;
  bool is_mounted = false;

  static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

  std::string Make(bool exfat) {
    if (access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse to mount a FUSE file system";
    const std::string mkfs = exfat ? "mkfs.exfat" : "mkfs.vfat";
    if (!Run("truncate -s 16M " + image + " && " + mkfs + " " + image + " >/dev/null 2>&1"))
      return "no " + mkfs + " (scripts/install-test-deps installs it)";
    mkdir(mounted.c_str(), 0700);
    return {};
  }

  std::string Mount(bool exfat) {
    if (exfat) {
      if (loop_device.empty()) {
        FILE* losetup = popen(("losetup -f --show " + image + " 2>/dev/null").c_str(), "r");
        char line[256] = {};
        if (losetup && fgets(line, sizeof line, losetup)) loop_device = line;
        if (losetup) pclose(losetup);
        if (!loop_device.empty()) loop_device.pop_back();
      }
      if (loop_device.empty()) return "no loop device for the exFAT image (needs root)";
      if (!Run("mount.exfat-fuse " + loop_device + " " + mounted + " >/dev/null 2>&1"))
        return "mount.exfat-fuse cannot mount here (scripts/install-test-deps installs it)";
    } else if (!Run("fusefat -o rw+ " + image + " " + mounted + " >/dev/null 2>&1")) {
      return "fusefat cannot mount here (scripts/install-test-deps installs it)";
    }
    is_mounted = true;
    return {};
  }

  void Unmount() {
    if (!is_mounted) return;
    EXPECT_TRUE(Run("fusermount -u " + mounted + " || umount " + mounted));
    is_mounted = false;
  }

  ~FuseImage() {
    Unmount();
    if (!loop_device.empty()) Run("losetup -d " + loop_device);
  }
};

// The names in a folder, "." and ".." left out.
std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class FuseEndToEnd : public testing::TestWithParam<bool> {};

// A whole run on a FAT or exFAT file system mounted through FUSE: the word
// corrected, the word added, each file's original whole in its backup, nothing
// else left beside them; and all of it still there once the file system is
// mounted again.
TEST_P(FuseEndToEnd, ARunKeepsBothTextsOfEachFile) {
  const bool exfat = GetParam();
  FuseImage disk;
  std::string why = disk.Make(exfat);
  if (why.empty()) why = disk.Mount(exfat);
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string letter = "A note about zorbly, the quaxle.\n";
  WriteFile(disk.mounted + "/LETTER.TXT", letter);
  WriteFile(disk.mounted + "/LETTER.TX$", "an old backup\n");
  WriteFile(disk.mounted + "/ORTHEX.DCT", kDictionary);
  OrxOptions options;
  options.dir = disk.mounted;
  options.args = {"LETTER.TXT"};
  {
    OrxRun run(options);
    EXPECT_EQ(AnswerEveryWord(run, {{"zorbly", "czorba\r"}, {"quaxle", "a"}}), 0);
  }
  disk.Unmount();
  ASSERT_EQ(disk.Mount(exfat), "");
  EXPECT_EQ(ReadFile(disk.mounted + "/LETTER.TXT"), "A note about zorba, the quaxle.\n");
  EXPECT_EQ(ReadFile(disk.mounted + "/LETTER.TX$"), letter);
  EXPECT_EQ(ReadFile(disk.mounted + "/ORTHEX.DCT"),
            "about\nalpha\nbeta\ncat\nnote\nquaxle\nroot\nthe\n");
  EXPECT_EQ(ReadFile(disk.mounted + "/ORTHEX.DC$"), kDictionary);
  EXPECT_EQ(NamesIn(disk.mounted),
            (std::set<std::string>{"LETTER.TXT", "LETTER.TX$", "ORTHEX.DCT", "ORTHEX.DC$"}));
}

INSTANTIATE_TEST_SUITE_P(FatAndExfat, FuseEndToEnd, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Exfat" : "Fat");
                         });

}  // namespace
