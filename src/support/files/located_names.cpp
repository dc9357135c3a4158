#include "support/files/located_names.h"

std::string DocName;
std::string DocFile;
std::string DictName;
std::string NewDictFile;

void ResetNames() {
  DocName.clear();
  DocFile.clear();
  DictName.clear();
  NewDictFile.clear();
}
