#include "support/files/read_at.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "testkit/temp_dir.h"

namespace {

// Only a regular file is read at offsets; a FIFO, which no writer may ever
// open, is refused without waiting for one.
TEST(ReadAtTest, OpensRegularFilesOnlyAndNeverWaits) {
  ScopedTempDir folder;
  const std::string file = folder.File("ORTHEX.DCT");
  WriteFile(file, "ant\nbee\n");
  const int handle = OpenToReadAt(file);
  ASSERT_GE(handle, 0);
  std::string bytes;
  EXPECT_TRUE(ReadAt(handle, 4, 3, bytes));
  EXPECT_EQ(bytes, "bee");
  EXPECT_FALSE(ReadAt(handle, 6, 3, bytes)) << "past the end";
  CloseReadAt(handle);

  const std::string fifo = folder.File("FIFO.DCT");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(OpenToReadAt(fifo), -1);
  EXPECT_EQ(OpenToReadAt(folder.path), -1);
}

}  // namespace
