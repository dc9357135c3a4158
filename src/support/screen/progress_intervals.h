// How often the long phases write their figures while they work: each time its
// count reaches a multiple of its interval. The screen then shows them at most
// every 30 ms (ShowScreenSoon).
#pragma once

#include <cstdint>

// Words the scan has read.
constexpr int32_t kWordsPerShowing = 100;
// Dictionary lines the check has read and the update has written.
constexpr int32_t kDictionaryLinesPerShowing = 1000;
// Document lines the context search has passed and the correction has read.
constexpr int32_t kDocumentLinesPerShowing = 100;
