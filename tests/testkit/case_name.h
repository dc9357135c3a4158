// Names for the rows of a table of cases run with TEST_P, made from each
// row's name so that a failing row is named in the test's own name:
//
//   INSTANTIATE_TEST_SUITE_P(Table, SomeTest, testing::ValuesIn(kCases), CaseName<Case>);
#pragma once

#include <gtest/gtest.h>

#include <string>

// The row's name with every byte but letters and digits made an underscore.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}
