#include "support/files/located_names.h"

std::string DocName;
std::string DocFile;
std::string DictName;
std::string NewDictFile;

void ResetNames() {
  DocName = {};
  DocFile = {};
  DictName = {};
  NewDictFile = {};
}
