#include "run/dictionary_search.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/files/cache_file.h"
#include "support/files/files.h"
#include "support/platform/command_line.h"
#include "support/screen/console.h"

namespace {

constexpr std::string_view kDictionaryFile = "ORTHEX.DCT";
constexpr std::string_view kDefaultLanguage = "en";

// share/orthex beside the program's bin folder, or "" for a program that
// stands in no bin folder.
std::string DataFolder(const std::string& program) {
  if (!program.ends_with("/bin")) return "";
  return program.substr(0, program.size() - 4) + "/share/orthex";
}

// The installed data folder first, then the program's own.
struct LanguagePlace {
  std::string folder;
  bool installed;
};
std::vector<LanguagePlace> LanguagePlaces() {
  std::vector<LanguagePlace> places;
  const std::string program = ProgramFolder();
  const std::string data = DataFolder(program);
  if (!data.empty()) places.push_back({data, true});
  if (!program.empty()) places.push_back({program, false});
  return places;
}

std::string LanguageFile(const std::string& folder, std::string_view code) {
  std::string name = folder + "/";
  if (code != kDefaultLanguage) name.append(code).append("/");
  return name.append(kDictionaryFile);
}

FoundDictionary FindLanguage(std::string_view code) {
  for (const LanguagePlace& place : LanguagePlaces()) {
    const std::string found = FSearch(LanguageFile(place.folder, code), "");
    if (!found.empty()) return {found, std::string(code), place.installed};
  }
  return {"", std::string(code), false};
}

// The dictionary of that file: a language's own when it is one of theirs
// under another name (a path to the installed one, or the current folder
// being the data folder), so that orx still never writes an installed
// dictionary and the words added go into the same list as with -d CODE.
// A language's dictionary is the one FindLanguage finds, in the first place
// that holds a file of its name; each such file is looked at once, the
// places found once for all the languages.
FoundDictionary NamedFile(const std::string& name) {
  FileId id;
  if (name.empty() || !IdentityOf(name, id)) return {name, "", false};
  const std::vector<LanguagePlace> places = LanguagePlaces();
  for (std::string_view code : kLanguages)
    for (const LanguagePlace& place : places) {
      const std::string file = LanguageFile(place.folder, code);
      FileId other;
      if (!IdentityOf(file, other)) continue;
      // The named file is a file, not a folder: so is the same file here.
      if (other == id) return {name, std::string(code), place.installed};
      if (&place == &places.back() || !FSearch(file, "").empty()) break;
    }
  return {name, "", false};
}

// The lines of the file, or -1 when it cannot be opened.
int64_t CountLines(const std::string& name) {
  if (TryOpenWithIoBuffer(name) != 0) return -1;
  int64_t lines = 0;
  while (FillBuffer(InFile) > 0)
    lines += std::count(InFile.buffer, InFile.buffer + InFile.buf_end, '\n');
  Close(InFile);
  return lines;
}

// A list named by its dictionary's full name must leave room, within the 255
// bytes a file's name may take, for the names the rewrite makes beside it.
constexpr size_t kLongestListName = 200;

// The list's file name for the dictionary's full name, each "/" made "%": as
// it is, or for a dictionary too deep for that, a key of the whole name and
// as much of its end as fits, from a folder's start on.
std::string ListFileName(const std::string& flat) {
  if (flat.size() <= kLongestListName) return flat;
  const std::string key = KeyOfText(flat);
  std::string_view end = std::string_view(flat).substr(flat.size() - kLongestListName + key.size());
  if (const size_t folder = end.find('%'); folder != std::string_view::npos)
    end = end.substr(folder);
  return key + std::string(end);
}

// The folder the user's own lists lie in, or "".
std::string UserListFolder() {
  const std::string folder = UserFolder("XDG_DATA_HOME", ".local/share");
  return folder.empty() ? "" : folder + "orthex/";
}

}  // namespace

bool IsLanguage(std::string_view code) {
  return std::find(std::begin(kLanguages), std::end(kLanguages), code) != std::end(kLanguages);
}

FoundDictionary FindDictionary(std::string_view choice) {
  if (IsLanguage(choice)) return FindLanguage(choice);
  if (!choice.empty()) return NamedFile(FSearch(choice, ""));
  const std::string here = FSearch(kDictionaryFile, GetEnv("PATH"));
  if (!here.empty()) return NamedFile(here);
  return FindLanguage(kDefaultLanguage);
}

std::string UserListFor(const FoundDictionary& dictionary) {
  const std::string folder = UserListFolder();
  if (folder.empty()) return "";
  if (!dictionary.language.empty()) return folder + dictionary.language + ".DCT";
  std::string flat = RealName(dictionary.name);
  std::replace(flat.begin(), flat.end(), '/', '%');
  return folder + ListFileName(flat);
}

std::string LanguageFolders() {
  std::string folders;
  for (const LanguagePlace& place : LanguagePlaces())
    folders += (folders.empty() ? "" : " or ") + place.folder;
  return folders;
}

void ListDictionaries() {
  bool any = false;
  for (std::string_view code : kLanguages) {
    const FoundDictionary found = FindLanguage(code);
    if (found.name.empty()) continue;
    std::string line(code);
    line.resize(8, ' ');
    const std::string count = std::to_string(CountLines(found.name));
    WriteLn(line + std::string(count.size() < 8 ? 8 - count.size() : 0, ' ') + count + " words  " +
            found.name);
    any = true;
  }
  if (!any) WriteLn("No dictionary of a language was found in " + LanguageFolders() + ".");
}
