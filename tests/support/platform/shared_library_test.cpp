#include "support/platform/shared_library.h"

#include <gtest/gtest.h>

#include <string>

#include "support/platform/end_of_run.h"
#include "testkit/run_end.h"

namespace {

class SharedLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestSyscalls();
    ResetRunEnd();
  }
  void TearDown() override { ResetRunEnd(); }
};

// A library's function is found, the library loaded once however often it is
// asked for; a library or a function that is not there ends the run, naming
// both.
TEST_F(SharedLibraryTest, AFunctionIsFoundAndOneNotThereEndsTheRun) {
  void* const found = SharedFunction("libc.so.6", "strlen");
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(SharedFunction("libc.so.6", "strlen"), found);
  struct Case {
    const char* library;
    const char* function;
  } cases[] = {{"libnot-there.so.0", "strlen"}, {"libc.so.6", "no_such_function"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    int code = 0;
    const std::string out =
        StdoutOf([&] { code = ExitCodeOf([&] { SharedFunction(c.library, c.function); }); });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(out, "Runtime error 2 at loading " + std::string(c.function) +
                       " from the shared library " + c.library + ".\n");
  }
}

}  // namespace
