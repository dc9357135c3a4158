// The list mode end to end: build/orx --list run as a script runs it, standard
// input not a terminal and the two outputs read apart.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/orx_run.h"

namespace {

struct ListRun {
  int code = -1;
  int signal = 0;  // the signal that ended it, if one did
  std::string out, err;
};

// Where standard output goes: a pipe read by the test, a full disk, or a
// pipe whose reader has gone (as head's, once it has its lines).
enum class Output { kRead, kFull, kReaderGone };

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(fd);
  return text;
}

// Runs orx with args in dir, standard input from /dev/null.
ListRun RunOrx(const std::string& dir, const std::vector<std::string>& args,
               Output output = Output::kRead) {
  int out[2], err[2], gone[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  EXPECT_EQ(pipe(gone), 0);
  close(gone[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(output == Output::kFull         ? open("/dev/full", O_WRONLY)
         : output == Output::kReaderGone ? gone[1]
                                         : out[1],
         1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::vector<char*> argv = {const_cast<char*>(ORX_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    char path[] = "PATH=/usr/bin:/bin";
    char* env[] = {path, nullptr};
    execve(ORX_BINARY, argv.data(), env);
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  close(gone[1]);
  ListRun run;
  run.out = ReadAll(out[0]);
  run.err = ReadAll(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

// The names of the files in dir.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ListEndToEnd, PrintsTheUnknownWordsAndSaysByItsCodeWhetherThereAreAny) {
  struct Case {
    const char* name;
    std::string file, bytes;
    std::vector<std::string> args;
    int code;
    std::string out;
  } cases[] = {
      {"unknown words in the review's order",
       "LETTER.TXT",
       "Wrod teh cat.\nteh\n",
       {"--list", "LETTER.TXT"},
       1,
       "teh\nwrod\n"},
      {"none", "LETTER.TXT", "The cat sat.\n", {"--list", "LETTER.TXT"}, 0, ""},
      {"an empty document", "LETTER.TXT", "", {"LETTER.TXT", "--list"}, 0, ""},
      {"links are no words",
       "LETTER.TXT",
       "See https://exmpl.org/wrod or jon@exmpl.org.\n",
       {"--list", "LETTER.TXT"},
       0,
       ""},
      {"Markdown by the name",
       "README.md",
       "# Teh\n\n`wrod` and\n\n```\nqwx\n```\n",
       {"--list", "README.md"},
       1,
       "teh\n"},
      {"the mode overrides the name",
       "README.md",
       "`wrod`\n",
       {"--list", "--mode=plain", "README.md"},
       1,
       "wrod\n"},
      {"the mode as two arguments",
       "notes.txt",
       "<b>wrod</b><i>qwx</i>\n",
       {"--mode", "html", "--list", "notes.txt"},
       1,
       "qwx\nwrod\n"},
      {"TeX",
       "paper.tex",
       "\\emph{wrod}qwx $zzq$ % yyq\n",
       {"--list", "paper.tex"},
       1,
       "qwx\nwrod\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedTempDir folder;
    const std::string& dir = folder.path;
    WriteFile(dir + "/" + c.file, c.bytes);
    CopyDictionary(dir);
    const std::vector<std::string> before = FilesIn(dir);
    const ListRun run = RunOrx(dir, c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FilesIn(dir), before);
    EXPECT_EQ(ReadFile(dir + "/" + c.file), c.bytes);
  }
}

// Words enough to fill the first 500000 bytes of the heap, which then grows:
// the list is whole and nothing says that memory ran out.
TEST(ListEndToEnd, ADocumentBeyondTheFirstHeapIsListedWithoutAWarning) {
  const ScopedTempDir folder;
  std::string text;
  int words = 0;
  for (int i = 0; i < 40000; ++i, ++words) {
    std::string word = "qz";
    for (int n = i; n; n /= 26) word += static_cast<char>('a' + n % 26);
    text += word + (i % 10 == 9 ? "\n" : " ");
  }
  WriteFile(folder.path + "/BIG.TXT", text);
  CopyDictionary(folder.path);
  const ListRun run = RunOrx(folder.path, {"--list", "BIG.TXT"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), words);
  EXPECT_EQ(run.err, "");
}

TEST(ListEndToEnd, AnErrorEndsWithCodeTwoAndAMessageOnStandardError) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool with_dictionary;
    std::string err;
  } cases[] = {
      {"document not located",
       {"--list", "NONE.TXT"},
       true,
       "Can't locate input file file NONE.TXT.\n"},
      {"dictionary not located",
       {"--list", "-d", "NONE.DCT", "LETTER.TXT"},
       false,
       "Can't locate dictionary file NONE.DCT.\nIt is no file, nor the code of a language; orx "
       "--dictionaries lists those there are.\n"},
      {"no document", {"--list"}, true, "Usage:  ORX [drive:][\\path\\]infile\n"},
      {"an unknown mode",
       {"--list", "--mode=rtf", "LETTER.TXT"},
       true,
       "Unknown mode \"rtf\"; the modes are plain, markdown, html and tex.\n"},
      {"an empty mode",
       {"--list", "--mode=", "LETTER.TXT"},
       true,
       "Unknown mode \"\"; the modes are plain, markdown, html and tex.\n"},
      {"text in UTF-16, which would list nothing",
       {"--list", "W16.TXT"},
       true,
       "W16.TXT is text in UTF-16, which orx does not read; iconv -f UTF-16 -t UTF-8 turns it "
       "into UTF-8.\n"},
      {"a compressed file, which would list its bytes",
       {"--list", "LOG.GZ"},
       true,
       "LOG.GZ is a compressed file, not a document.\n"},
      {"a program",
       {"--list", "/bin/ls"},
       true,
       "Can't check /bin/ls: it is a program, not a document.\n"},
      {"a document that cannot be read",
       {"--list", "LOCKED.TXT"},
       true,
       "Can't open input file LOCKED.TXT.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedTempDir folder;
    const std::string& dir = folder.path;
    WriteFile(dir + "/LETTER.TXT", "Teh cat.\n");
    WriteFile(dir + "/LOCKED.TXT", "Teh cat.\n");
    WriteFile(dir + "/LOG.GZ",
              std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03\xcb\x48\xcd\xc9\xc9\xe7\x02\0", 18));
    WriteFile(dir + "/W16.TXT", std::string("\xff\xfeT\0e\0h\0 \0c\0a\0t\0.\0\n\0", 20));
    chmod((dir + "/LOCKED.TXT").c_str(), 0);
    if (c.with_dictionary) CopyDictionary(dir);
    const ListRun run = RunOrx(dir, c.args);
    if (c.args.back() == "LOCKED.TXT" && geteuid() == 0) {
      continue;  // root reads a file whatever its bits say
    }
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace

// Output that reaches no one is no success: a script must not take a help
// text or a list it never got for one.
TEST(ListEndToEnd, OutputOnAFullDiskEndsWithAnErrorOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"--list", "LETTER.TXT"}, 2, "Can't write the list of unknown words.\n"},
      {{"--help"}, 101, "Runtime error 101 at writing to the console.\n"},
      {{"--version"}, 101, "Runtime error 101 at writing to the console.\n"},
      {{"--dictionaries"}, 101, "Runtime error 101 at writing to the console.\n"},
  };
  const ScopedTempDir dir;
  WriteFile(dir.path + "/LETTER.TXT", "Dear Sir, teh letter\n");
  CopyDictionary(dir.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ListRun run = RunOrx(dir.path, c.args, Output::kFull);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.err, c.err);
  }
}

// A reader that stops early (orx --list | head -1) is no error: the list
// ends as it would by the pipe's signal, quietly, as the peers' do.
TEST(ListEndToEnd, AReaderThatStopsEarlyEndsTheListQuietly) {
  const ScopedTempDir dir;
  WriteFile(dir.path + "/LETTER.TXT", "Dear Sir, teh letter wrod\n");
  CopyDictionary(dir.path);
  const ListRun run = RunOrx(dir.path, {"--list", "LETTER.TXT"}, Output::kReaderGone);
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.err, "");
}
