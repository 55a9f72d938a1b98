#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "apps/stdin_name.h"

namespace {

using Status = gap::Name_Read::Status;

// Standard input as a file holding `content`, opened as the C runtime opens
// standard input: for reading, in text mode.
class StdinName : public ::testing::Test {
protected:
  void SetUp() override {
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("gapfind-") + test->name() + ".stdin");
  }
  // The handle is closed before the file is removed, since Windows does not delete a file the C
  // runtime holds open.
  void TearDown() override {
    if (in_ != nullptr) {
      std::fclose(in_);
    }
    std::filesystem::remove(path_);
  }

  // Each call closes the stream the previous call returned, so a caller must finish with one
  // before asking for the next, and must not close it itself. The result is null when the file
  // cannot be opened.
  std::FILE *input(const std::string &content) {
    if (in_ != nullptr) {
      std::fclose(in_);
    }
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before fopen reads it. Binary mode keeps "\r\n" as written.
    std::ofstream(path_, std::ios::binary) << content;
    in_ = std::fopen(path_.string().c_str(), "r");
    return in_;
  }

  std::filesystem::path path_;
  std::FILE *in_ = nullptr;
};

// Each row's '|' marks where reading must stop: the next byte read after the
// name is the one after it (none when '|' ends the row).
TEST_F(StdinName, ReadsTheFirstWordAndNoFurther) {
  using namespace std::string_literals;
  struct Row {
    std::string input;
    Status status;
    std::string name;
  };
  const std::vector<Row> table = {
      {"values.txt|", Status::name, "values.txt"},
      {"\n\n   values.txt\n|rest", Status::name, "values.txt"},
      {"\t\v\f\r\nv |w", Status::name, "v"},
      {"\xef\xbb\xbf"
       "values.txt\n|",
       Status::name, "values.txt"},
      {"\xef\xbb\xbf  v.txt |x", Status::name, "v.txt"},
      {" \xef\xbb\xbf"
       "v.txt |",
       Status::name,
       "\xef\xbb\xbf"
       "v.txt"},
      {"\xef\xbb\xbf\xef\xbb\xbf"
       "v |",
       Status::name,
       "\xef\xbb\xbf"
       "v"},
      {"\xef\xbbv |", Status::name, "\xef\xbbv"},
      {"\xef\xbb |", Status::name, "\xef\xbb"},
      {"ok.txt\0junk |more"s, Status::name, "ok.txt\0junk"s},
      {"|", Status::no_name, ""},
      {" \t\r\n\v\f|", Status::no_name, ""},
      {"\xef\xbb\xbf\n|", Status::no_name, ""},
      {"123456789012 |x", Status::name, "123456789012"},
      {"1234567890123|", Status::too_long, ""},
  };
  // Twelve bytes still make a name; the row with thirteen is too long, and its thirteenth byte has
  // been consumed.
  constexpr std::size_t max_bytes = 12;
  for (const Row &row : table) {
    SCOPED_TRACE(row.input);
    std::string content = row.input;
    // The marker's index becomes the index of the next unread byte once it is erased: "v.txt |"
    // gives 6, the size of what remains, so EOF is expected.
    const std::size_t stop = content.find('|');
    content.erase(stop, 1);
    std::FILE *in = input(content);
    ASSERT_NE(in, nullptr);
    const gap::Name_Read read = gap::read_name(in, max_bytes);
    EXPECT_EQ(read.status, row.status);
    if (row.status == Status::name) {
      EXPECT_EQ(read.name, row.name);
    }
    const int next = std::getc(in);
    // getc returns a byte as an unsigned char value, so the expected char is converted likewise; a
    // negative char would never match.
    EXPECT_EQ(next, stop == content.size()
                        ? EOF
                        : static_cast<unsigned char>(content[stop]));
  }
}

// The longest name is the system's own figure, taken on both sides of it:
// on Windows 32767 UTF-16 units, each at most 3 bytes of UTF-8; elsewhere
// PATH_MAX as pathconf gives it, less the NUL it counts, and the system
// itself takes a name of that length and refuses one a byte longer as too
// long.
TEST_F(StdinName, LongestNameIsTheSystemsLimit) {
#ifdef _WIN32
  const std::size_t longest_bytes = std::size_t{3} * UNICODE_STRING_MAX_CHARS;
#else
  const long path_max = pathconf(".", _PC_PATH_MAX);
  ASSERT_GT(path_max, 1);
  const auto longest_bytes = static_cast<std::size_t>(path_max) - 1;
  // Folders of one letter, so that no part of the name is too long itself.
  std::string folders;
  while (folders.size() < longest_bytes + 1) {
    folders += "a/";
  }
  for (const std::size_t bytes : {longest_bytes, longest_bytes + 1}) {
    errno = 0;
    EXPECT_EQ(open(folders.substr(0, bytes).c_str(), O_RDONLY), -1);
    EXPECT_EQ(errno == ENAMETOOLONG, bytes > longest_bytes) << bytes;
  }
#endif
  const std::string longest(longest_bytes, 'a');
  gap::Name_Read read = gap::read_name(input(longest + "\n"));
  EXPECT_EQ(read.status, Status::name);
  EXPECT_EQ(read.name, longest);
  read = gap::read_name(input(longest + "a"));
  EXPECT_EQ(read.status, Status::too_long);
}

// Reading a stream opened for writing fails in glibc; Windows' C runtime
// just ends it.
TEST_F(StdinName, ReportsAFailedRead) {
#ifdef _WIN32
  GTEST_SKIP() << "a write-only stream reads as empty on Windows";
#endif
  input("");
  std::FILE *write_only = std::fopen(path_.string().c_str(), "w");
  ASSERT_NE(write_only, nullptr);
  const gap::Name_Read read = gap::read_name(write_only);
  std::fclose(write_only);
  EXPECT_EQ(read.status, Status::read_failed);
  EXPECT_NE(read.os_error, 0);
}

} // namespace
