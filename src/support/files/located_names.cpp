/*
 * Holds the located names as program-wide globals, which ResetNames puts back to their initial
 * empty or false values.
 */
#include "support/files/located_names.h"

std::string DictChoice;
std::string DocName;
std::string DocFile;
std::string DictName;
std::string UserList;
bool AddsToUserList = false;

void ResetNames() {
  DictChoice = {};
  DocName = {};
  DocFile = {};
  DictName = {};
  UserList = {};
  AddsToUserList = false;
}
