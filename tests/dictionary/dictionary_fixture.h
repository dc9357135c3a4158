// What the dictionary tests share: a dictionary file in a fresh directory,
// words made by hand, and a record of what a row showed at every showing of
// the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testkit/temp_dir.h"
#include "words/word_tree.h"

// A test with a clean run state, the fake console open, a clock that runs
// fast (each reading 50 ms later, so that every progress showing reaches the
// screen and waits end at once) and a directory of its own, removed after.
class DictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The path of name inside the test's directory.
  std::string PathOf(std::string_view name) const;
  // Writes the bytes as the dictionary and makes DictName name it.
  void WriteDictionary(std::string_view bytes);

  ScopedTempDir dir_;
};

// A word node holding w, with no lines.
WordNode* MakeWordNode(std::string_view w);

// Makes every later showing of the screen record row y (columns x1 to x2).
void RecordRowAtEachShowing(int x1, int x2, int y);
const std::vector<std::string>& RecordedRows();

// Row y as text, trailing blanks dropped.
std::string TrimmedRow(int y);
