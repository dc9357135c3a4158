/*
 * Checks which dictionary a run picks and which file then holds the user's added words.
 * FindDictionary turns the user's choice into a FoundDictionary with a name, a language and an
 * installed flag, and UserListFor turns such a record into the path of the list. The search cases
 * lay out real files under the fixture's folder. The list cases mostly pass made-up records and
 * steer the result through XDG_DATA_HOME and HOME. Both functions read process-wide state, namely
 * the environment and the working folder, so each case sets what it depends on before the call.
 */
#include "run/dictionary_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "run/run_folder_fixture.h"
#include "run/run_state.h"
#include "testkit/environment.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"

namespace {

// Builds the expected file name of a list: "/srv/words/ORTHEX.DCT" becomes
// "%srv%words%ORTHEX.DCT". It never shortens, so it fits only paths whose flattened form is short
// enough to be kept whole.
std::string Flattened(std::string name) {
  std::replace(name.begin(), name.end(), '/', '%');
  return name;
}

// With the program at prefix/bin/orx, the installed data is looked for in prefix/share/orthex and
// the files beside the program in prefix/bin. Both lie under dir, so a case can fill and clear
// them freely.
class DictionarySearchTest : public RunFolderTest {
 protected:
  void SetUp() override {
    RunFolderTest::SetUp();
    // The program as installed in a prefix: prefix/bin/orx.
    PlaceProgram(dir + "/prefix/bin/orx");
  }

  // Makes the missing folders first, as the file can't be created without them. A bare name such
  // as "ORTHEX.DCT" has an empty parent path, which names no folder to make.
  void Place(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    WriteFile(name, "word\n");
  }
};

// Each place in turn holds a dictionary or not: the first of the search's
// order that holds one is taken.
TEST_F(DictionarySearchTest, TheFirstPlaceThatHoldsADictionaryIsTaken) {
  // Relative on purpose: the search must give back the name in the form it was found, not made
  // absolute.
  const std::string here = "ORTHEX.DCT";
  const std::string on_path = dir + "/path/ORTHEX.DCT";
  const std::string data = dir + "/prefix/share/orthex/ORTHEX.DCT";
  const std::string beside = dir + "/prefix/bin/ORTHEX.DCT";
  const std::string data_fr = dir + "/prefix/share/orthex/fr/ORTHEX.DCT";
  const std::string beside_fr = dir + "/prefix/bin/fr/ORTHEX.DCT";
  const std::string own = dir + "/mine.dct";
  // PATH is cut down to one folder under dir, so that no dictionary on the machine's own PATH can
  // be found.
  setenv("PATH", (dir + "/path").c_str(), 1);
  struct Case {
    const char* name;
    // Empty asks for the default search, a language code for that language's dictionary, and other
    // text names a file. Some cases point into data_fr or beside_fr, which outlive the table.
    const char* choice;
    std::vector<std::string> present;
    // Empty when the search must find nothing; the two fields below are then not compared.
    std::string found;
    const char* language;
    bool installed;
  } cases[] = {
      {"none anywhere", "", {}, "", "en", false},
      {"the current folder first", "", {here, on_path, data, beside}, here, "", false},
      {"then along PATH", "", {on_path, data, beside}, on_path, "", false},
      {"then the installed data", "", {data, beside}, data, "en", true},
      {"then beside the program", "", {beside}, beside, "en", false},
      {"a file named", "mine.dct", {here, own}, "mine.dct", "", false},
      {"a file named that is missing", "none.dct", {here}, "", "", false},
      // Named by its file, a language's dictionary is still never written
      // when installed, and shares its list of added words with -d CODE.
      {"an installed language's file named", data_fr.c_str(), {data_fr}, data_fr, "fr", true},
      {"a language's file beside the program named",
       beside_fr.c_str(),
       {beside_fr},
       beside_fr,
       "fr",
       false},
      // The language's dictionary is the installed one: a copy beside the
      // program, named, is a file of its own.
      {"a copy beside the program named while the language is installed",
       beside_fr.c_str(),
       {data_fr, beside_fr},
       beside_fr,
       "",
       false},
      {"a language installed", "fr", {here, data, data_fr, beside_fr}, data_fr, "fr", true},
      {"a language beside the program", "fr", {here, data, beside_fr}, beside_fr, "fr", false},
      {"a language nowhere", "fr", {here, data, beside}, "", "fr", false},
      {"English is the default dictionary", "en", {here, beside}, beside, "en", false},
      {"an unknown language", "xx", {here, data}, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files left by the case before could come earlier in the search order and hide the one
    // expected. The folders under prefix go too, so Place makes them again where a case needs
    // them.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      std::filesystem::remove_all(entry.path());
    for (const std::string& name : c.present) Place(name);
    const FoundDictionary found = FindDictionary(c.choice);
    EXPECT_EQ(found.name, c.found);
    if (!c.found.empty()) {
      EXPECT_EQ(found.language, c.language);
      EXPECT_EQ(found.installed, c.installed);
    }
  }
}

// The folder is XDG_DATA_HOME, or .local/share under HOME, and a value counts only if it is
// absolute; with neither there is no list. The file is named by the language code, or, where the
// language is empty, by the dictionary's absolute path with its slashes replaced.
TEST_F(DictionarySearchTest, TheUsersOwnListIsNamedByItsDictionary) {
  struct Case {
    const char* name;
    // A null here or in home stands for a variable that is not set.
    const char* xdg_data_home;
    const char* home;
    FoundDictionary dictionary;
    std::string list;
  } cases[] = {
      {"a language",
       "/data",
       "/home/ann",
       {"/usr/share/orthex/fr/ORTHEX.DCT", "fr", true},
       "/data/orthex/fr.DCT"},
      {"HOME without XDG_DATA_HOME",
       nullptr,
       "/home/ann",
       {"/x/ORTHEX.DCT", "en", false},
       "/home/ann/.local/share/orthex/en.DCT"},
      {"a relative XDG_DATA_HOME is passed over",
       "data",
       "/home/ann",
       {"/x/ORTHEX.DCT", "en", false},
       "/home/ann/.local/share/orthex/en.DCT"},
      {"another dictionary",
       "/data",
       "/home/ann",
       {"/srv/words/ORTHEX.DCT", "", false},
       "/data/orthex/%srv%words%ORTHEX.DCT"},
      {"another dictionary here",
       "/data",
       "/home/ann",
       {"ORTHEX.DCT", "", false},
       "/data/orthex/" + Flattened(std::filesystem::current_path().string() + "/ORTHEX.DCT")},
      // As the user's messages show them: no doubled slash.
      {"XDG_DATA_HOME with a slash at its end",
       "/data/",
       "/home/ann",
       {"/x/ORTHEX.DCT", "en", false},
       "/data/orthex/en.DCT"},
      {"HOME the root",
       nullptr,
       "/",
       {"/x/ORTHEX.DCT", "en", false},
       "/.local/share/orthex/en.DCT"},
      {"no folder for it", nullptr, nullptr, {"/x/ORTHEX.DCT", "en", false}, ""},
      {"a relative HOME, which would be the working folder's",
       nullptr,
       "ann",
       {"/x/ORTHEX.DCT", "en", false},
       ""},
  };
  const char* saved_home = getenv("HOME");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetOrUnsetEnv("XDG_DATA_HOME", c.xdg_data_home);
    SetOrUnsetEnv("HOME", c.home);
    EXPECT_EQ(UserListFor(c.dictionary), c.list);
  }
  if (saved_home) setenv("HOME", saved_home, 1);
}

// A read-only dictionary deep in folders would name a list too long for a
// file's name: the start-up found no way to make it and refused the run.
TEST_F(DictionarySearchTest, ADictionaryTooDeepForItsListsNameGetsAShortOne) {
  setenv("XDG_DATA_HOME", "/data", 1);
  const auto list_of = [](char folder) {
    // 1 + 120 + 1 + 120 + 17 = 259 characters, over the 255 bytes that common file systems allow
    // for one name. The language is left empty below so that the path, not a code, names the list.
    const std::string deep =
        "/" + std::string(120, folder) + "/" + std::string(120, 'b') + "/words/ORTHEX.DCT";
    return UserListFor({deep, "", false});
  };
  const std::string list = list_of('a');
  ASSERT_TRUE(list.starts_with("/data/orthex/"));
  EXPECT_LE(list.size() - std::string("/data/orthex/").size(), 200u);
  // The readable end of the path survives: 1 + 120 + 17 = 138 characters, which leaves at most 62
  // of the 200 for what stands before it.
  EXPECT_TRUE(list.ends_with("%" + std::string(120, 'b') + "%words%ORTHEX.DCT")) << list;
  // The short name must be the same at every run, or words added earlier would not be found again.
  // The two paths differ only in their first folder, ahead of the end checked above, so that part
  // must still count, or two dictionaries would share one list.
  EXPECT_EQ(list_of('a'), list);
  EXPECT_NE(list_of('c'), list);
}

TEST_F(DictionarySearchTest, EveryNameOfOneDictionaryGivesTheSameList) {
  Place("words/mine.dct");
  std::filesystem::create_symlink("words/mine.dct", "link.dct");
  setenv("XDG_DATA_HOME", "/data", 1);
  // canonical needs an existing file, hence Place above. It also resolves links in the path of the
  // working folder itself, which the expected name must reflect.
  const std::string real = std::filesystem::canonical("words/mine.dct").string();
  // The last part of the working folder's path, so that "../" + here goes up and comes back to the
  // same place.
  const std::string here = std::filesystem::current_path().filename().string();
  for (const std::string& name :
       {std::string("words/mine.dct"), std::string("./words/../words//mine.dct"),
        std::string("link.dct"), "../" + here + "/words/mine.dct", real}) {
    SCOPED_TRACE(name);
    // An empty language makes the path decide; with a code every name would give the same list
    // whatever its path.
    EXPECT_EQ(UserListFor({name, "", false}), "/data/orthex/" + Flattened(real));
  }
}

}  // namespace
