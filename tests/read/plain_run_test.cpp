// The run readers, each on its own and through the whole reader: every run
// reader built in, each test once per reader; one this processor cannot run
// is reported skipped, by name.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gap/gap.h"
#include "gap/read/plain_run.h"
#include "gap/read/source.h"
#include "gap/read/value_reader.h"
#include "tests/every_target.h"
#include "tests/read/block_of.h"
#include "tests/read/long_tokens.h"
#include "tests/read/memory_source.h"
#include "tests/read/reading.h"

namespace {

using gap::Value;
using Values = std::vector<Value>;

// One row of a run reader's table. Offsets are counted in bytes from the start of `text`, which is
// also where the reader is started, so a row's numbers can be checked by hand against its string.
struct Run_Case {
  const char *name;
  std::string text;
  Values values;           // the values the run reads
  // The offset just past the last token taken, so the white space after that token is left unread:
  // "\n\n 4 " gives 4, not 5. It is 0 when no token is taken.
  std::size_t end;         // where it stops
  // A line feed right after the last token lies at `end` and is not counted: "1\n2\n3\n" gives 2,
  // not 3.
  std::int64_t line_feeds; // before `end`
  // The cap handed to the reader. It comes last with a default, so that only the rows about the
  // cap need to give it; any other row must hold fewer values than this.
  std::size_t most = 1000;
};

// A token counts as taken only with white space after it. In "5 67" the 67 runs into the end mark,
// so the run gives just 5 and ends at offset 1. A stop always falls back to the end of the last
// taken token, not to the start of the refused one.
std::vector<Run_Case> run_cases() {
  using namespace std::string_literals;
  // Longer than a 64-byte chunk by itself. In the row that uses it the token fills offsets 2 to
  // 72, its white space is at 73 and the 2 after it at 74, hence an end of 75.
  const std::string zeros(70, '0');
  return {
      {"signs and separators",
       "12 -7\t+3\r0\v-0\f5\n",
       {12, -7, 3, 0, 0, 5},
       15,
       0},
      {"line feeds before the end", "1\n2\n3\n", {1, 2, 3}, 5, 2},
      {"white space first", "\n\n 4 ", {4}, 4, 2},
      {"the 32-bit limits",
       "2147483647 -2147483648 9 ",
       {2147483647, -2147483647 - 1, 9},
       24,
       0},
      {"stops before a value out of range", "1 2147483648 3 ", {1}, 1, 0},
      {"stops before a negative out of range", "1 -2147483649 3 ", {1}, 1, 0},
      {"stops before a value out of range at a group of eight's end",
       "1 2 3 4 5 6 7 2147483648 9 ",
       {1, 2, 3, 4, 5, 6, 7},
       13,
       0},
      {"out of range first", "9999999999 1 ", {}, 0, 0},
      {"fifteen digits fit a lane",
       "000000000000042 -00000000000042 ",
       {42, -42},
       31,
       0},
      {"sixteen digits, leading zeros", "7 0000000000000042 ", {7, 42}, 18, 0},
      {"a token longer than the window",
       "1 " + zeros + "1 2 ",
       {1, 1, 2},
       75,
       0},
      {"long tokens with signs",
       "-00000000000000042 +00000000000000007 ",
       {-42, 7},
       37,
       0},
      {"the 32-bit limits, zero-padded",
       "-0000002147483648 00002147483647 ",
       {-2147483647 - 1, 2147483647},
       32,
       0},
      {"a long token of zeros", "000000000000000000000 ", {0}, 21, 0},
      {"a long negative past 32 bytes",
       "-" + std::string(38, '0') + "5 ",
       {-5},
       40,
       0},
      {"a long token first", "00000000000000000009 1 ", {9, 1}, 22, 0},
      {"long tokens among short ones in a group",
       "7 00000000000000001 8 -000000000000000002 9 ",
       {7, 1, 8, -2, 9},
       43,
       0},
      {"long tokens late in a group of eight",
       "1 2 3 4 5 -000000000000000006 7 00000000000000000008 9 ",
       {1, 2, 3, 4, 5, -6, 7, 8, 9},
       54,
       0},
      {"stops before a digit that counts 20 bytes before the end",
       "5 100000000000000000001 6 ",
       {5},
       1,
       0},
      {"stops before sixteen digits that count",
       "5 1000000000000000 6 ",
       {5},
       1,
       0},
      {"stops before a long token out of range",
       "5 0000002147483648 ",
       {5},
       1,
       0},
      {"stops before a long negative out of range",
       "5 -0000002147483649 ",
       {5},
       1,
       0},
      {"stops at a letter", "5 6x 7 ", {5}, 1, 0},
      {"stops at a sign inside a token", "5 1-2 7 ", {5}, 1, 0},
      {"stops at a lone sign", "5 - 7 ", {5}, 1, 0},
      {"stops at two signs", "5 +-1 ", {5}, 1, 0},
      {"stops at a byte above ASCII", "5 6\xb9 7 ", {5}, 1, 0},
      {"stops at the end mark", "5 67", {5}, 1, 0},
      {"a sign before the end mark", "5 -", {5}, 1, 0},
      {"at most `most` values", "1 2 3 4 5 6 ", {1, 2, 3}, 5, 0, 3},
      {"runs on across windows",
       "11111111 22222222 33333333 44444444 55555555 66666666 77777777 "
       "88888888 99999999 ",
       {11111111, 22222222, 33333333, 44444444, 55555555, 66666666, 77777777,
        88888888, 99999999},
       80,
       0},
      {"nothing plain", "x 1 ", {}, 0, 0},
  };
}

// The reader classifies 64-byte chunks from where it starts, and finds up
// to 256 tokens in up to 128 chunks before it converts them: tokens, signs
// and stops at either side of a chunk's edge, and runs past a batch.
std::vector<Run_Case> chunk_cases() {
  // Each value takes two bytes, so a run that takes n of them ends at 2n - 1 with n - 1 line feeds
  // before it: 40 values give 79 and 39, and a cap of 20 gives 39 and 19.
  const auto lines = [](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      text += "1\n";
    }
    return text;
  };
  // The parentheses matter: they ask for `count` copies of 1, where braces would mean a list of
  // two elements.
  const auto ones = [](std::size_t count) { return Values(count, 1); };
  // Sixteen digits and a space. Dropping the first character leaves fifteen digits of the same
  // value, so the two rows that use it differ in token length but both read 42.
  const std::string sixteen = "0000000000000042 ";
  return {
      {"a token across the edge",
       std::string(60, ' ') + "12345678 ",
       {12345678},
       68,
       0},
      {"a token ending at the edge",
       std::string(54, '\n') + "1234567890 ",
       {1234567890},
       64,
       54},
      {"white space at the edge's last byte",
       std::string(53, ' ') + "-123456789 5 ",
       {-123456789, 5},
       65,
       0},
      {"a minus at the edge", std::string(63, ' ') + "-5 ", {-5}, 65, 0},
      {"a plus at the edge", std::string(63, ' ') + "+5 ", {5}, 65, 0},
      {"a lone sign at the edge",
       "1" + std::string(62, ' ') + "- 7 ",
       {1},
       1,
       0},
      {"a sign after a digit at the edge",
       "1" + std::string(62, ' ') + "5-1 ",
       {1},
       1,
       0},
      {"fifteen digits across the edge",
       "7" + std::string(56, ' ') + sixteen.substr(1),
       {7, 42},
       72,
       0},
      {"sixteen digits across the edge",
       "7" + std::string(54, ' ') + sixteen,
       {7, 42},
       71,
       0},
      {"line feeds in two chunks", lines(40), ones(40), 79, 39},
      {"at most `most` within a chunk", lines(40), ones(20), 39, 19, 20},
      {"a stop chunks after the last token",
       "\n\n1" + std::string(100, '\n') + "x",
       {1},
       3,
       2},
      {"a value out of range in the chunk after the last taken",
       lines(30) + "99999999999\n", ones(30), 59, 29},
      {"more tokens than a batch", lines(300), ones(300), 599, 299},
      {"more white space than a batch",
       "1" + std::string(9000, '\n') + "2 ",
       {1, 2},
       9002,
       9000},
      {"a minus at a batch's edge",
       "1" + std::string(8190, ' ') + "-5 ",
       {1, -5},
       8193,
       0},
      {"a token ending at a batch's edge",
       "1" + std::string(8184, ' ') + "1234567 ",
       {1, 1234567},
       8192,
       0},
      {"a token across a batch's edge",
       "1" + std::string(8187, ' ') + "123456 ",
       {1, 123456},
       8194,
       0},
      {"a long negative across a batch's edge",
       "-1" + std::string(8179, ' ') + "-000000000000000000123 ",
       {-1, -123},
       8203,
       0},
      {"a long token across a batch's edge",
       "1" + std::string(8180, ' ') + "0000000000000000000123 ",
       {1, 123},
       8203,
       0},
  };
}

using RunReader = Every_Target<gap::detail::Plain_Run_Reader>;

// Runs both tables directly on the reader, with no value reader around it, so a failure here
// points at the run reader itself.
TEST_P(RunReader, ReadsPlainTokensAndStopsBeforeTheRest) {
  std::vector<Run_Case> rows = run_cases();
  const std::vector<Run_Case> chunks = chunk_cases();
  rows.insert(rows.end(), chunks.begin(), chunks.end());
  for (const Run_Case &row : rows) {
    SCOPED_TRACE(row.name);
    // Built anew for each row with zeros around the text, so a token that reaches the end of the
    // text meets the end mark rather than white space.
    const gap::detail::Block_Buffer block = block_of(row.text);
    // The reader is given room for plain_run_slack elements beyond the `most` values it may
    // report.
    Values out(row.most + gap::detail::plain_run_slack);
    const gap::detail::Plain_Run run =
        code().read(block.start(), out.data(), row.most);
    // Cuts off the spare room, so the comparison below checks the reported count as well as the
    // values.
    out.resize(run.values);
    EXPECT_EQ(out, row.values);
    EXPECT_EQ(run.end, block.start() + row.end);
    EXPECT_EQ(run.line_feeds, row.line_feeds);
  }
}

// Many values of every length and sign, some with leading zeros past a
// lane and past the 16 bytes a lane holds, apart by every white space, through
// the whole reader in blocks that split them anywhere: the same values as
// reading token by token, and the same fault, line and quote for a bad token at
// the end.
std::string varied_values(std::size_t count) {
  // The fixed seed repeats the same text on each run with one standard library. Distributions may
  // differ between libraries, which does no harm, as the test compares two readings of the text
  // and holds no expected numbers.
  std::mt19937 random(20261221);
  std::uniform_int_distribution<Value> full(std::numeric_limits<Value>::min(),
                                            std::numeric_limits<Value>::max());
  std::uniform_int_distribution<Value> small(-1000, 1000);
  const char spaces[] = {' ', '\t', '\n', '\v', '\f', '\r'};
  // Promises one value more than the loop writes, so the reader has to go on to the bad token at
  // the end instead of stopping before it.
  std::string text = std::to_string(count + 1) + '\n';
  for (std::size_t i = 0; i < count; ++i) {
    // About half the values come from the full range and half from -1000 to 1000, so that long and
    // short tokens stand next to each other.
    const Value value = random() % 2 == 0 ? full(random) : small(random);
    // About one token in eight gets 0 to 39 zeros. They go between the sign and the digits, which
    // is why the sign is written separately.
    const std::string zeros(random() % 8 == 0 ? random() % 40 : 0, '0');
    text += value < 0 ? "-" : (random() % 4 == 0 ? "+" : "");
    // Widened before it is negated, since the magnitude of the lowest value, 2147483648, does not
    // fit in 32 bits.
    text += zeros + std::to_string(value < 0 ? -std::int64_t{value} : value);
    text += spaces[random() % std::size(spaces)];
  }
  return text + "12x\n";
}

TEST_P(RunReader, ReadsAsTheTokenByTokenPathDoes) {
  const std::string text = varied_values(5000);
  // The same values under a count of 5000 in place of 5001. Reading is then complete before "12x",
  // so this input succeeds where `text` fails.
  const std::string good_text = "5000" + text.substr(text.find('\n'));
  for (const std::size_t block :
       {std::size_t{1}, std::size_t{61}, std::size_t{4096},
        gap::detail::default_block_bytes}) {
    SCOPED_TRACE("blocks of " + std::to_string(block));
    // Both inputs are needed: read() gives no values after a fault, so `text` compares the errors
    // and only `good_text` compares the values.
    for (const std::string *input : {&text, &good_text}) {
      // Reading uses a source up, so each path gets its own over the same bytes.
      gap::detail::Memory_Source by_runs(*input);
      gap::detail::Memory_Source by_tokens(*input);
      const Reading runs = read_all(by_runs, block, code().read);
      // With no run reader given, every token goes through the token-by-token path, which serves
      // as the reference.
      const Reading tokens = read_all(by_tokens, block, nullptr);
      EXPECT_EQ(runs.error.fault, tokens.error.fault);
      EXPECT_EQ(runs.error.line, tokens.error.line);
      EXPECT_EQ(runs.error.token, tokens.error.token);
      EXPECT_EQ(runs.read(), tokens.read());
    }
  }
}

// Each long token through the whole reader, after a short one and before
// another, in blocks that split it anywhere: its value, or the fault.
TEST_P(RunReader, ReadsLongTokensAsTheirValues) {
  for (const Long_Token &token : long_tokens()) {
    // The count of 3 covers the 7, the long token and the 9, so a token in range must also leave
    // the reader in the right place for the value after it.
    const std::string text = "3 7 " + std::string(token.text) + " 9\n";
    // In blocks of 7 a token of 17 digits or more spans at least three blocks; in blocks of 1 each
    // of its bytes arrives alone.
    for (const std::size_t block :
         {std::size_t{1}, std::size_t{7}, gap::detail::default_block_bytes}) {
      SCOPED_TRACE(std::string(token.text) + ", blocks of " +
                   std::to_string(block));
      gap::detail::Memory_Source source(text);
      const Reading read = read_all(source, block, code().read);
      if (token.value) {
        EXPECT_EQ(read.error.fault, gap::Fault::none);
        EXPECT_EQ(read.read(), (Values{7, *token.value, 9}));
      } else {
        // A token that wraps to a small number in 64 bits, such as 18446744073709551621 to 5, must
        // end here and not read as that number. The quoted token keeps its sign and leading zeros.
        EXPECT_EQ(read.error.fault, gap::Fault::value_out_of_range);
        EXPECT_EQ(read.error.token, token.text);
      }
    }
  }
}

// Makes one instance of each RunReader test for every reader tested_targets returns. The last
// argument names the instances, and GoogleTest needs those names to be unique.
INSTANTIATE_TEST_SUITE_P(
    EveryRunReader, RunReader,
    ::testing::ValuesIn(tested_targets({gap::detail::emulated_run_reader,
                                        gap::detail::avx512_simde_run_reader},
                                       gap::detail::built_run_readers())),
    target_name);

} // namespace
