/*
 * Checks how a file is found along a search list, how a program file is told from a document, and
 * how arguments are split into options and operands. The first two work on real files and folders
 * in a temporary directory. For the third, SetParams hands over a built argument array,
 * ReadCommandLine calls the function of each option it meets, and those functions record their
 * calls in Taken for comparison.
 */
#include "support/platform/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testkit/temp_dir.h"

namespace {

TEST(FSearchTest, FindsFilesNotFolders) {
  // The name itself is tried first: a fresh current directory holds no stray ORTHEX.DCT.
  ScopedTempDir folder;
  folder.Enter();
  const std::string& dir = folder.path;
  std::string bin = dir + "/bin", other = dir + "/other";
  mkdir(bin.c_str(), 0755);
  mkdir(other.c_str(), 0755);
  // A folder of the wanted name stands earlier in the list than the file, so a search that tested
  // only for existence would stop here.
  mkdir((other + "/ORTHEX.DCT").c_str(), 0755);
  WriteFile(bin + "/ORTHEX.DCT", "");
  WriteFile(dir + "/here", "");
  // The list also holds a missing folder, an empty entry and a trailing slash, which must not be
  // doubled in the result.
  std::string list = "/nonexistent:" + other + "::" + bin + "/";
  EXPECT_EQ(FSearch("ORTHEX.DCT", list), bin + "/ORTHEX.DCT");
  EXPECT_EQ(FSearch(dir + "/here", list), dir + "/here");
  EXPECT_EQ(FSearch("missing", list), "");
  EXPECT_EQ(FSearch(other + "/ORTHEX.DCT", ""), "");
  EXPECT_EQ(FSearch("", list), "");
}

// Joined to a PATH entry, "../" could lead anywhere: "../../etc/passwd" from
// /usr/local/sbin is a file to rewrite that the user never named.
TEST(FSearchTest, ANameWithAFolderIsNeverSearchedAlongThePath) {
  ScopedTempDir folder;
  const std::string& dir = folder.path;
  mkdir((dir + "/bin").c_str(), 0755);
  mkdir((dir + "/bin/orx-sub").c_str(), 0755);
  WriteFile(dir + "/bin/orx-sub/doc", "");
  EXPECT_EQ(FSearch("orx-sub/doc", dir + "/bin"), "");
  // Joined to the entry, this name would lead to the existing doc, so the empty result comes from
  // the slash in the name and not from a missing file. The plain "doc" below is found in the same
  // folder.
  EXPECT_EQ(FSearch("../orx-sub/doc", dir + "/bin/orx-sub"), "");
  EXPECT_EQ(FSearch("doc", dir + "/bin/orx-sub"), dir + "/bin/orx-sub/doc");
}

// The ELF mark is enough without an execute bit, while "#!" needs one, and the bit for others
// alone will do (0641). An execute bit without either mark does not make a program.
TEST(IsProgramTest, ElfFilesAndScriptsWithAnExecuteBit) {
  ScopedTempDir folder;
  const std::string& dir = folder.path;
  struct Case {
    const char* name;
    std::string bytes;
    mode_t mode;
    bool program;
  } cases[] = {
      {"ELF executable",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0",
                   8),
       0755, true},
      {"ELF object without an execute bit",
       "\x7f"
       "ELF\x02",
       0644, true},
      {"script", "#!/bin/sh\n", 0700, true},
      {"script executable by others only", "#!/bin/sh\n", 0641, true},
      {"text starting #! without an execute bit", "#!/bin/sh\n", 0644, false},
      {"text with an execute bit", "Dear Sir,\n", 0755, false},
      {"cut ELF header",
       "\x7f"
       "EL",
       0755, false},
      {"empty file", "", 0755, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = dir + "/file";
    WriteFile(file, c.bytes);
    // The cases share one file, which keeps the mode of the case before, so the mode is set anew
    // each time. Every mode leaves the owner the right to write, which the next case needs.
    chmod(file.c_str(), c.mode);
    EXPECT_EQ(IsProgram(file), c.program);
  }
  EXPECT_FALSE(IsProgram(dir + "/missing"));
}

}  // namespace

namespace {

// The options call plain functions, which can't capture a local, so the record is kept here and
// must be cleared before each case.
std::vector<std::string> Taken;
void TakeFlag(const std::string& value) {
  // The value is appended so that one wrongly handed to a flag would show in the record.
  Taken.push_back("flag" + value);
}
void TakeFile(const std::string& value) {
  Taken.push_back("file=" + value);
}
constexpr CommandOption kOptions[] = {
    {"--flag", 'f', false, TakeFlag},
    {"--file", 'F', true, TakeFile},
};

TEST(ReadCommandLineTest, OptionsTheirValuesAndOperands) {
  ScopedTempDir folder;
  folder.Enter();
  // An argument that starts with a dash is an operand when a file of that name exists. This file
  // makes "-x.txt" one, while "-q" stays an unknown option.
  WriteFile("-x.txt", "");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> taken, operands;
    const char* error;
  } cases[] = {
      {"operands only", {"a", "-"}, {}, {"a", "-"}, ""},
      {"long and short", {"--flag", "a", "-f"}, {"flag", "flag"}, {"a"}, ""},
      {"values in every form",
       {"--file=x", "--file", "y", "-F", "z", "-Fw", "--file="},
       {"file=x", "file=y", "file=z", "file=w", "file="},
       {},
       ""},
      {"a value that looks like an option", {"--file", "--flag"}, {"file=--flag"}, {}, ""},
      {"-- ends the options", {"--", "--flag", "--"}, {}, {"--flag", "--"}, ""},
      {"a file of an option's name", {"-x.txt"}, {}, {"-x.txt"}, ""},
      {"unknown long", {"a", "--frob"}, {}, {"a"}, "unknown option --frob"},
      {"unknown letter", {"-q"}, {}, {}, "unknown option -q"},
      {"letters run together", {"-ff"}, {}, {}, "unknown option -ff"},
      {"no value", {"--file"}, {}, {}, "option --file needs a value"},
      {"no value after a letter", {"-F"}, {}, {}, "option -F needs a value"},
      {"a value given to a flag", {"--flag=1"}, {}, {}, "option --flag takes no value"},
      {"stops at the first error", {"--frob", "--flag"}, {}, {}, "unknown option --frob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    // The first argument is the program's own name, which must not turn up among the operands.
    args.insert(args.begin(), "orx");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so they are taken after the insert, which may
    // move the strings, and args must outlive the reading.
    for (auto& a : args) argv.push_back(a.data());
    SetParams(static_cast<int>(argv.size()), argv.data());
    Taken.clear();
    CommandLine line = ReadCommandLine(kOptions);
    // What came before an error is kept: "a" "--frob" still gives the operand "a", but nothing
    // after the error is taken.
    EXPECT_EQ(Taken, c.taken);
    EXPECT_EQ(line.operands, c.operands);
    EXPECT_EQ(line.error, c.error);
  }
}

}  // namespace
