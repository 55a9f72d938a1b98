// libFuzzer target for the value reader and the gap computation.
//
// The first input byte picks the reader's block size, so that tokens, signs
// and white space land on every block boundary; the rest is a value file. It
// goes through the same reading and gap code as D, from memory, and every
// outcome is checked against a plain reading of the value file rules written
// here from scratch: refuse a UTF-16 byte-order mark and drop a UTF-8 one at
// the very start, split on the six white-space bytes, classify each token by
// comparing its digits as text, take the minimum gap over all pairs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gap/gap.h"
#include "gap/read/plain_run.h"
#include "gap/read/plain_token.h"
#include "gap/read/source.h"
#include "gap/read/value_reader.h"
#include "gap/run.h"
#include "gap/simd/targets.h"
#include "tests/read/block_of.h"
#include "tests/read/memory_source.h"
#include "tests/read/reading.h"

namespace {

using gap::Error;
using gap::Fault;
using gap::Value;

struct Token {
  std::string_view text;
  std::int64_t line; // 1 + the line feeds before it
};

bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
         c == '\f';
}

std::vector<Token> tokenize(std::string_view bytes) {
  std::vector<Token> tokens;
  std::int64_t line = 1;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (is_white_space(bytes[i])) {
      line += bytes[i] == '\n' ? 1 : 0;
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < bytes.size() && !is_white_space(bytes[i])) {
      ++i;
    }
    tokens.push_back({bytes.substr(start, i - start), line});
  }
  return tokens;
}

enum class Kind : unsigned char { integer, not_integer, out_of_range };

struct Classified {
  Kind kind = Kind::not_integer;
  std::int64_t value = 0; // when kind is integer
};

Classified classify(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  const bool all_digits = std::all_of(
      token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (token.empty() || !all_digits) {
    return {};
  }
  const std::size_t first = token.find_first_not_of('0');
  const std::string_view digits =
      first == std::string_view::npos ? "0" : token.substr(first);
  // Equal lengths of digits compare as text exactly as they do as numbers.
  const std::string_view limit = negative ? "2147483648" : "2147483647";
  if (digits.size() > limit.size() ||
      (digits.size() == limit.size() && digits > limit)) {
    return {Kind::out_of_range};
  }
  std::int64_t magnitude = 0;
  for (const char c : digits) {
    magnitude = magnitude * 10 + (c - '0');
  }
  return {Kind::integer, negative ? -magnitude : magnitude};
}

Error token_error(Fault fault, const Token &token) {
  Error error;
  error.fault = fault;
  error.line = token.line;
  error.token = std::string(token.text.substr(0, gap::max_quoted_bytes));
  error.token_truncated = token.text.size() > gap::max_quoted_bytes;
  return error;
}

struct Expected {
  std::vector<Value> values;
  Error error;
};

// What the rules say `bytes` holds: the count's worth of values, or the
// first fault in reading order.
Expected expect(std::string_view bytes) {
  if (bytes.starts_with("\xff\xfe") || bytes.starts_with("\xfe\xff")) {
    return {{}, {.fault = Fault::utf16_text}};
  }
  if (bytes.starts_with("\xef\xbb\xbf")) {
    bytes.remove_prefix(3);
  }
  const std::vector<Token> tokens = tokenize(bytes);
  if (tokens.empty()) {
    return {{}, {.fault = Fault::no_count}};
  }
  const Classified count = classify(tokens[0].text);
  if (count.kind != Kind::integer) {
    return {{},
            token_error(count.kind == Kind::not_integer
                            ? Fault::count_not_integer
                            : Fault::count_out_of_range,
                        tokens[0])};
  }
  if (count.value < 2) {
    return {{}, token_error(Fault::count_too_small, tokens[0])};
  }
  Expected expected;
  for (std::size_t i = 1; std::cmp_less_equal(i, count.value); ++i) {
    if (i == tokens.size()) {
      expected.error.fault = Fault::too_few_values;
      expected.error.expected = count.value;
      expected.error.found = static_cast<std::int64_t>(i - 1);
      return expected;
    }
    const Classified value = classify(tokens[i].text);
    if (value.kind != Kind::integer) {
      return {{},
              token_error(value.kind == Kind::not_integer
                              ? Fault::value_not_integer
                              : Fault::value_out_of_range,
                          tokens[i])};
    }
    expected.values.push_back(static_cast<Value>(value.value));
  }
  return expected;
}

// Small arrays against every pair; larger ones, where pairs would be too
// slow to fuzz, against std::sort and a scan in 64 bits.
std::int64_t reference_gap(std::vector<Value> values) {
  constexpr std::size_t all_pairs_limit = 64;
  std::int64_t best = INT64_MAX;
  if (values.size() <= all_pairs_limit) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      for (std::size_t j = i + 1; j < values.size(); ++j) {
        const std::int64_t difference =
            std::int64_t{values[i]} - std::int64_t{values[j]};
        best = std::min(best, difference < 0 ? -difference : difference);
      }
    }
    return best;
  }
  std::sort(values.begin(), values.end());
  for (std::size_t i = 1; i < values.size(); ++i) {
    best =
        std::min(best, std::int64_t{values[i]} - std::int64_t{values[i - 1]});
  }
  return best;
}

// Ends the run, so that libFuzzer saves the input that got here.
[[noreturn]] void mismatch(const char *what) {
  std::fprintf(stderr, "gapfind_fuzz mismatch: %s\n", what);
  std::abort();
}

void check(bool holds, const char *what) {
  if (!holds) {
    mismatch(what);
  }
}

void check_error(const Error &got, const Error &want) {
  check(got.fault == want.fault, "fault");
  check(got.line == want.line, "line of the token at fault");
  check(got.token == want.token, "quoted token");
  check(got.token_truncated == want.token_truncated, "token truncation");
  check(got.os_error == want.os_error, "os_error");
  check(got.expected == want.expected, "expected count");
  check(got.found == want.found, "values found");
}

// Every plain-token reader, at every token of `bytes` that white space ends:
// it must read the value the rules give, or refuse a token that is not an
// integer, or one too long for it. The fuzzer's blocks reach only the reader
// the target uses; this reaches the others too, with digits in the margins.
void check_plain_readers(std::string_view bytes) {
  struct Reader {
    const char *(*read)(const char *p, Value &value);
    std::size_t most_digits;
    std::size_t longest_token; // with its sign and the white space after it
  };
  const Reader readers[] = {
    {gap::detail::read_plain_value_scalar, gap::detail::max_plain_digits,
     gap::detail::max_plain_digits + 2},
#if GAPFIND_X86_64_VECTORS
    {gap::detail::read_plain_value_sse2, gap::detail::plain_token_window - 1,
     gap::detail::plain_token_window},
#endif
  };
  const gap::detail::Block_Buffer block = block_of(bytes, '9');
  char *const start = block.start();
  for (const Token &token : tokenize(bytes)) {
    const auto offset =
        static_cast<std::size_t>(token.text.data() - bytes.data());
    if (offset + token.text.size() == bytes.size()) {
      continue; // the end mark follows it, not white space
    }
    const Classified classified = classify(token.text);
    const bool sign = token.text[0] == '+' || token.text[0] == '-';
    const char *const begin = start + offset;
    for (const Reader &reader : readers) {
      Value value = 0;
      const char *const end = reader.read(begin, value);
      if (end == nullptr) {
        check(classified.kind != Kind::integer ||
                  token.text.size() - static_cast<std::size_t>(sign) >
                      reader.most_digits ||
                  token.text.size() + 1 > reader.longest_token,
              "plain reader refused a short integer");
        continue;
      }
      check(classified.kind == Kind::integer,
            "plain reader took a non-integer");
      check(end == begin + token.text.size(), "plain reader's token end");
      check(value == classified.value, "plain reader's value");
    }
  }
}

void check_other_reading(std::string_view bytes, std::size_t block_bytes,
                         gap::detail::Plain_Run_Function runs,
                         const Expected &expected) {
  gap::detail::Memory_Source source(bytes);
  const Reading read = read_all(source, block_bytes, runs);
  check_error(read.error, expected.error);
  check(expected.error.fault != Fault::none ||
            std::ranges::equal(read.values, expected.values),
        "values read in other blocks");
}

void check_other_readings(std::string_view bytes, std::size_t block_bytes,
                          const Expected &expected) {
  check_other_reading(bytes, block_bytes, nullptr, expected);
  check_other_reading(bytes, block_bytes, gap::detail::emulated_run_reader.read,
                      expected);
  for (const gap::detail::Built<gap::detail::Plain_Run_Reader> &built :
       gap::detail::built_run_readers()) {
    if (built.supported) {
      check_other_reading(bytes, block_bytes, built.code.read, expected);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data,
                                      std::size_t size) {
  if (size == 0) {
    return 0;
  }
  // Blocks of 1 to 128 bytes, or the size D reads in.
  const std::size_t block_bytes = (data[0] & 0x80U) != 0
                                      ? gap::detail::default_block_bytes
                                      : std::size_t{data[0]} + 1;
  const std::string_view bytes(reinterpret_cast<const char *>(data + 1),
                               size - 1);
  check_plain_readers(bytes);
  const Expected expected = expect(bytes);
  // libFuzzer seldom mutates the first byte, so most of its block sizes
  // would see few runs; the length changes with most mutations, so a second
  // reading in blocks picked by it reaches every size from 1 to 128. It is
  // made token by token and with each run reader the processor runs.
  const std::size_t other_block_bytes = size % 128 + 1;
  check_other_readings(bytes, other_block_bytes, expected);
  gap::detail::Memory_Source source(bytes);
  Reading read = read_all(source, block_bytes);
  check_error(read.error, expected.error);
  if (expected.error.fault != Fault::none) {
    return 0;
  }
  check(std::ranges::equal(read.values, expected.values), "values read");
  const gap::Outcome outcome = gap::detail::sort_and_find_gap(read.values);
  check(outcome.ok(), "sort_and_find_gap failed");
  std::vector<Value> sorted = expected.values;
  std::sort(sorted.begin(), sorted.end());
  check(std::ranges::equal(read.values, sorted), "Merge_Sort order");
  check(std::int64_t{outcome.gap} == reference_gap(expected.values),
        "minimum gap");
  return 0;
}
