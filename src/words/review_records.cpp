#include "words/review_records.h"

ReviewEntry* UnknownList = nullptr;
int32_t UnknownCount = 0;
int32_t AddCount = 0;
int32_t ChangeCount = 0;
ReviewEntry* ChangeList = nullptr;

std::string MarkText(std::string_view word) {
  return "[" + std::string(word) + "]";
}

void ResetReviewRecords() {
  UnknownList = nullptr;
  ChangeList = nullptr;
  UnknownCount = AddCount = ChangeCount = 0;
}
