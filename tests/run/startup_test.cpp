#include "run/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run/run_folder_fixture.h"
#include "run/run_state.h"
#include "support/files/located_names.h"
#include "support/platform/syscalls.h"
#include "support/screen/console.h"
#include "testkit/fake_console.h"
#include "testkit/run_end.h"
#include "testkit/syscall_faults.h"
#include "testkit/temp_dir.h"

namespace {

class StartupTest : public RunFolderTest {
 protected:
  void SetUp() override {
    RunFolderTest::SetUp();
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
  }

  // Runs orx with the arguments; returns what it wrote, the exit code in code.
  std::string Run(std::vector<std::string> args, int& code) {
    args.insert(args.begin(), "orx");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::string out;
    out = StdoutOf([&] { code = ExitCodeOf([&] { RunOrthex(argv.size(), argv.data()); }); });
    return out;
  }
};

// A script can tell every start-up that checked nothing by its exit code.
TEST_F(StartupTest, StartUpFailuresWriteTheirMessageAndEndWithTwo) {
  WriteFile(dir + "/Letter.txt", "x");
  mkdir("Letters", 0755);
  setenv("PATH", dir.c_str(), 1);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {"no argument", {}, "Usage:  ORX [drive:][\\path\\]infile\n"},
      {"two arguments", {"a", "b"}, "Usage:  ORX [drive:][\\path\\]infile\n"},
      {"document missing", {"NoSuch.Txt"}, "Can't locate input file file NoSuch.Txt.\n"},
      {"folder is no document", {"Letters"}, "Letters is a folder, not a document.\n"},
      {"unknown option",
       {"--frob", "Letter.txt"},
       "unknown option --frob; orx --help shows the usage.\n"},
      {"unknown letter", {"-x"}, "unknown option -x; orx --help shows the usage.\n"},
      {"-- ends the options", {"--", "--help"}, "Can't locate input file file --help.\n"},
      {"an option after --", {"--", "Letter.txt", "-h"}, "Usage:  ORX [drive:][\\path\\]infile\n"},
      {"dictionary missing",
       {"Letter.txt"},
       "Can't locate dictionary file ORTHEX.DCT.\nIt must be in a directory listed in your "
       "PATH.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetConsole();
    int code = -1;
    EXPECT_EQ(Run(c.args, code), c.out);
    EXPECT_EQ(code, 2);
  }
}

std::string Flattened(std::string name) {
  std::replace(name.begin(), name.end(), '/', '%');
  return name;
}

// The document and the dictionary are checked before the screen is opened, so
// that no decision of the review is lost at the end and no program rewritten.
TEST_F(StartupTest, StartUpRefusesWhatCouldNotBeRewrittenWithCodeOne) {
  mkdir("docs", 0755);
  mkdir("bin", 0755);
  mkdir("data", 0755);
  WriteFile("docs/Letter.txt", "x");
  WriteFile("bin/ORTHEX.DCT", "");
  WriteFile("prog",
            "\x7f"
            "ELF\x02\x01");
  WriteFile("script", "#!/bin/sh\necho\n");
  chmod("script", 0755);
  WriteFile("LOG.GZ",
            std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03\xcb\x48\xcd\xc9\xc9\xe7\x02\0", 18));
  // "Teh fox\n" as Windows saves "Unicode" text, and in UTF-32 with its mark.
  WriteFile("W16.TXT", std::string("\xff\xfeT\0e\0h\0 \0f\0o\0x\0\n\0", 18));
  WriteFile("W32.TXT", std::string("\xff\xfe\0\0T\0\0\0e\0\0\0h\0\0\0\n\0\0\0", 20));
  WriteFile("MARK.DCT",
            "\xEF\xBB\xBF"
            "apple\nzebra\n");
  setenv("PATH", (dir + "/bin").c_str(), 1);
  const std::string dictionary = dir + "/bin/ORTHEX.DCT";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> unwritable;
    std::string out;
  } cases[] = {
      {"a program", {"prog"}, {}, "Can't check prog: it is a program, not a document.\n"},
      {"a script", {"script"}, {}, "Can't check script: it is a program, not a document.\n"},
      {"a compressed file", {"LOG.GZ"}, {}, "LOG.GZ is a compressed file, not a document.\n"},
      // A word added would be merged into the program's bytes.
      {"a program as the dictionary",
       {"-d", "prog", "docs/Letter.txt"},
       {},
       "Can't check against prog: it is a program, not a dictionary.\n"},
      {"a compressed dictionary",
       {"--dictionary=LOG.GZ", "docs/Letter.txt"},
       {},
       "LOG.GZ is a compressed file, not a dictionary.\n"},
      {"a dictionary in UTF-16",
       {"-d", "W16.TXT", "docs/Letter.txt"},
       {},
       "W16.TXT is text in UTF-16, which orx does not read; iconv -f UTF-16 -t UTF-8 turns it "
       "into UTF-8.\n"},
      // Its first line would sort after every word: no word would be known.
      {"a dictionary that begins with a byte order mark",
       {"-d", "MARK.DCT", "docs/Letter.txt"},
       {},
       "MARK.DCT begins with a byte order mark, which a list of words may not: sed -i "
       "'1s/^\\xEF\\xBB\\xBF//' MARK.DCT removes it.\n"},
      {"text in UTF-16",
       {"W16.TXT"},
       {},
       "W16.TXT is text in UTF-16, which orx does not read; iconv -f UTF-16 -t UTF-8 turns it "
       "into UTF-8.\n"},
      {"text in UTF-32",
       {"W32.TXT"},
       {},
       "W32.TXT is text in UTF-32, which orx does not read; iconv -f UTF-32 -t UTF-8 turns it "
       "into UTF-8.\n"},
      {"a read-only document",
       {"docs/Letter.txt"},
       {"docs/Letter.txt"},
       "Can't rewrite docs/Letter.txt: you may not write to it (Permission denied).\n"},
      {"a document in a folder of no new files",
       {"docs/Letter.txt"},
       {"docs"},
       "Can't rewrite docs/Letter.txt: you may not make files in its folder (Permission "
       "denied).\n"},
      {"neither the dictionary nor the user's own list writable",
       {"docs/Letter.txt"},
       {dictionary, dir + "/data"},
       "Can't keep added words: you may not rewrite " + dictionary +
           ", and you may not make your own list " + dir + "/data/orthex/" + Flattened(dictionary) +
           "; set XDG_DATA_HOME to a folder you may write.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRun();
    // The system's access check refuses to let the user write these names.
    FailCallsBy<&SyscallTable::access>([unwritable = c.unwritable](const char* path, int mode) {
      const bool listed = std::find(unwritable.begin(), unwritable.end(), path) != unwritable.end();
      return (mode & W_OK) && listed ? EACCES : 0;
    });
    int code = -1;
    EXPECT_EQ(Run(c.args, code), c.out);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ReadFile("docs/Letter.txt"), "x");
  }
  // The user's own list, edited and saved with the mark, is refused the same
  // way; a folder in its place could take no word at the end.
  mkdir("data/orthex", 0755);
  const std::string list = dir + "/data/orthex/" + Flattened(dictionary);
  for (const bool folder : {false, true}) {
    ResetRun();
    FailCallsBy<&SyscallTable::access>([dictionary](const char* path, int mode) {
      return (mode & W_OK) && path == dictionary ? EACCES : 0;
    });
    if (folder)
      mkdir(list.c_str(), 0755);
    else
      WriteFile(list,
                "\xEF\xBB\xBF"
                "apple\n");
    int code = -1;
    EXPECT_EQ(Run({"docs/Letter.txt"}, code),
              folder ? "Can't keep added words: you may not rewrite " + dictionary +
                           ", and your own list " + list +
                           " is a folder; set XDG_DATA_HOME to a folder you may write.\n"
                     : list + " begins with a byte order mark, which a list of words may not: " +
                           "sed -i '1s/^\\xEF\\xBB\\xBF//' " + list + " removes it.\n");
    EXPECT_EQ(code, 1);
    std::filesystem::remove(list);
  }
  EXPECT_EQ(ReadFile("LOG.GZ").size(), 18u);
  EXPECT_EQ(ReadFile("prog"),
            "\x7f"
            "ELF\x02\x01");
}

// The options are answered only when no document of that name is found.
TEST_F(StartupTest, HelpAndVersionUnlessADocumentHasTheirName) {
  struct Case {
    const char* name;
    const char* argument;
    const char* first_line;
  } cases[] = {
      {"--help", "--help", "Usage:  orx [-d LANGUAGE|FILE] DOCUMENT\n"},
      {"-h", "-h", "Usage:  orx [-d LANGUAGE|FILE] DOCUMENT\n"},
      {"--version", "--version", "Orthex 1.41 (04-25-89)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRun();
    int code = -1;
    std::string out = Run({c.argument}, code);
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), c.first_line);
    EXPECT_EQ(code, 0);
    // With the shell's prompt below it, the usage fits a screen of 80 x 24.
    EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 23);
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, 79u) << out.substr(start, end - start);
  }
  WriteFile("--help", "x");
  ResetRun();
  int code = -1;
  EXPECT_EQ(Run({"--help"}, code),
            "Can't locate dictionary file ORTHEX.DCT.\nIt must be in a directory listed in your "
            "PATH.\n");
}

// The dictionary asked for by its language's code or its file's name, in each
// form of the option; one that is nowhere to be found stops the run.
TEST_F(StartupTest, TheDictionaryIsChosenByLanguageOrFile) {
  UseFakeConsole();
  PlaceProgram(dir + "/prefix/bin/orx");
  const std::string french = dir + "/prefix/share/orthex/fr/ORTHEX.DCT";
  std::filesystem::create_directories(dir + "/prefix/share/orthex/fr");
  WriteFile(french, "root\n");
  WriteFile("mine.dct", "root\n");
  WriteFile("Letter.txt", "");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string dictionary;
    std::string out;
  } cases[] = {
      {"-d fr", {"-d", "fr", "Letter.txt"}, french, ""},
      {"--dictionary=fr", {"--dictionary=fr", "Letter.txt"}, french, ""},
      {"--dictionary fr", {"Letter.txt", "--dictionary", "fr"}, french, ""},
      {"-d FILE", {"-d", "mine.dct", "Letter.txt"}, "mine.dct", ""},
      {"a language not installed",
       {"-d", "de", "Letter.txt"},
       "",
       "Can't locate the dictionary of the language de.\nIt must be in " + dir +
           "/prefix/share/orthex or " + dir +
           "/prefix/bin; orx --dictionaries lists those there.\n"},
      {"an unknown language",
       {"-d", "xx", "Letter.txt"},
       "",
       "Can't locate dictionary file xx.\nIt is no file, nor the code of a language; orx "
       "--dictionaries lists those there are.\n"},
      {"an empty choice, long",
       {"--dictionary=", "Letter.txt"},
       "",
       "option -d needs a language or a file; orx --help shows the usage.\n"},
      {"an empty choice, short",
       {"-d", "", "Letter.txt"},
       "",
       "option -d needs a language or a file; orx --help shows the usage.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRun();
    int code = -1;
    const std::string out = Run(c.args, code);
    EXPECT_EQ(DictName, c.dictionary);
    if (c.dictionary.empty()) {
      EXPECT_EQ(out, c.out);
      EXPECT_EQ(code, 2);
    }
  }
}

// Found along PATH, the document is checked only when the user says so on
// the terminal; without one there is no one to ask.
TEST_F(StartupTest, ADocumentFoundAlongPathIsLeftAloneWithoutATerminal) {
  std::string docs = dir + "/docs";
  mkdir(docs.c_str(), 0755);
  WriteFile(docs + "/Letter.txt", "x");
  setenv("PATH", ("/nonexistent:" + docs).c_str(), 1);
  // Standard input from /dev/null for the run, whatever the tests were given.
  const int saved_stdin = dup(0);
  const int null_input = open("/dev/null", O_RDONLY);
  dup2(null_input, 0);
  int code = -1;
  const std::string out = Run({"Letter.txt"}, code);
  dup2(saved_stdin, 0);
  close(saved_stdin);
  close(null_input);
  EXPECT_EQ(out,
            "Letter.txt is not in this folder; " + docs +
                "/Letter.txt was found along PATH, and without a terminal to ask on it is left "
                "alone.\n");
  EXPECT_EQ(code, 2);
  EXPECT_EQ(ReadFile(docs + "/Letter.txt"), "x");
}

TEST_F(StartupTest, MainScreenIsFramedWithTitleAndNotice) {
  UseFakeConsole();
  PaintMainScreen();
  EXPECT_EQ(ScreenText(2, 4, 1), "\xDA\xC4\xC4");
  EXPECT_EQ(ScreenText(5, 26, 1), "Orthex 1.41 (04-25-89)");
  EXPECT_EQ(ForegroundRow(1).substr(4, 22), std::string(22, 'a'));
  EXPECT_EQ(ScreenText(79, 80, 1), "\xBF ");
  EXPECT_EQ(ScreenText(78, 80, 25), "\xC4\xD9 ");
  std::string notice = ScreenRow(25).substr(40, 38);
  EXPECT_NE(notice.find_first_not_of("\xC4 "), std::string::npos);
  EXPECT_EQ(ForegroundRow(25)[40], 'a');
  for (int y = 2; y <= 24; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(BackgroundRow(y), "00" + std::string(76, '1') + "00");
    EXPECT_EQ(ScreenText(2, 2, y), "\xB3");
  }
  EXPECT_EQ(TextAttr, 0x1F);
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 2);
}

// A FIFO put under the document's name at any moment of the start-up, or of a
// list run, is opened without waiting: the run ends at once, refusing what is
// no document or done with it already, and never waits for a writer that
// does not come (a wait would hold this test until its time runs out).
TEST_F(StartupTest, AFifoSwappedInAtAnyOpenNeverHoldsTheRun) {
  setenv("PATH", dir.c_str(), 1);
  for (const bool list : {false, true}) {
    const std::vector<std::string> args = list ? std::vector<std::string>{"--list", "Letter.txt"}
                                               : std::vector<std::string>{"Letter.txt"};
    auto place = [] {
      std::remove("Letter.txt");
      WriteFile("Letter.txt", "A letter\n");
      WriteFile("ORTHEX.DCT", "a\nletter\nroot\n");
    };
    place();
    ResetRun();
    CountCalls();
    int code = -1;
    Run(args, code);
    const int opens = CallsOf("open");
    ClearFaults();
    ASSERT_GT(opens, 0);
    for (int nth = 1; nth <= opens; ++nth) {
      SCOPED_TRACE((list ? "list run, open " : "run, open ") + std::to_string(nth));
      place();
      const std::set<std::string> files = FilesIn(dir);
      ResetRun();
      AddFault({.call = "open", .nth = nth, .kind = FaultKind::kOnlyMeanwhile, .meanwhile = [] {
                  std::remove("Letter.txt");
                  mkfifo("Letter.txt", 0600);
                }});
      code = -1;
      Run(args, code);
      ClearFaults();
      EXPECT_GE(code, 0);
      // Without a terminal a run that is not a list run never gets as far as
      // the review, and no run takes the FIFO for a document to rewrite.
      if (!list) {
        EXPECT_NE(code, 0);
      }
      struct stat st;
      EXPECT_TRUE(stat("Letter.txt", &st) == 0 && S_ISFIFO(st.st_mode));
      EXPECT_EQ(FilesIn(dir), files);
    }
  }
  std::remove("Letter.txt");
}

}  // namespace
