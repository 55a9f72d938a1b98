// The run reader, written once over an Ops type (Run_Ops below); each target's
// file instantiates it inside its own target region, the vector targets over
// the Ops that plain_run_ops.h builds from their byte primitives.
//
// Two stages, as in simdjson. The first classifies fixed chunks from the run's
// start and writes the offset of each token's end into an array; the second
// converts the tokens from that array. A chunk's position does not depend on
// where the previous chunk's tokens end, so chunks, and groups of tokens,
// overlap in the processor's pipeline instead of each waiting on the last.
//
// This header includes nothing: its includers include every header it needs
// (<algorithm>, <array>, <bit>, <concepts>, <cstdint>, <cstring>, plain_run.h,
// token_syntax.h) before their target region, so that no inline library
// function is compiled with vector instructions.
#ifndef GAPFIND_READ_PLAIN_RUN_LOOP_H
#define GAPFIND_READ_PLAIN_RUN_LOOP_H

namespace gap::detail::plain_run {

// Bytes classified at once: a chunk's masks fill 64-bit words. A chunk may
// start at the block's end mark, and the byte after the chunk is read too.
inline constexpr std::size_t chunk_bytes = 64;
static_assert(block_tail_bytes >= chunk_bytes,
              "a chunk from the end mark and the byte after it are readable");

// Bit i of each mask stands for byte i of the chunk.
struct Chunk_Masks {
  std::uint64_t digits;
  std::uint64_t spaces;
  std::uint64_t signs; // plus and minus
  std::uint64_t line_feeds;
};

// A conversion lane holds the 16 bytes ending at a token's last digit and must
// include the byte before its digits, so a token of up to 15 digits (leading
// zeros included) is read whole.
inline constexpr int lane_bytes = 16;
static_assert(block_margin_bytes >= static_cast<std::size_t>(lane_bytes),
              "a lane loaded back from a token at the block's start is "
              "readable");

// How far Ops::convert_lanes<true> looks back from each token's end: far enough
// for any value zero-padded to a fixed width of up to 31 digits.
inline constexpr int long_reach = 2 * lane_bytes;
static_assert(block_margin_bytes >= static_cast<std::size_t>(long_reach),
              "the block's margin holds the long lanes' loads");

// A target's operations. Ops::group_tokens is how many tokens one call of
// convert_lanes converts, at most plain_run_slack + 1: as many as fill the
// target's widest vectors. convert_lanes<false> converts the group_tokens
// tokens whose ends are ends[0, group_tokens), offsets from base, into
// out[0, group_tokens), and returns a bit set for each it refuses: out of
// range, or
// too long for its lane. ends[-1] is the end of the token before the first
// (or a byte of white space before it), so that only white space lies
// between each end and the next token. convert_lanes<true> looks at the
// long_reach bytes before each end too, and refuses a token for length only
// where a digit of it other than zero lies before its last lane_bytes, or
// its first digit lies before those long_reach bytes: slower, it is only for
// groups that the short one refused. trailing_zeros is std::countr_zero, 64
// for 0, without a branch.
template <class Ops>
concept Run_Ops = requires(const char *base, std::uint64_t bits,
                           const std::int32_t *ends, Value *out) {
  { Ops::needs } -> std::convertible_to<Cpu_Features>;
  requires Ops::group_tokens >= 1 && Ops::group_tokens <= plain_run_slack + 1;
  { Ops::classify(base) } -> std::same_as<Chunk_Masks>;
  { Ops::trailing_zeros(bits) } -> std::same_as<int>;
  {
    Ops::template convert_lanes<false>(base, ends, out)
    } -> std::same_as<unsigned>;
  {
    Ops::template convert_lanes<true>(base, ends, out)
    } -> std::same_as<unsigned>;
};

// The most chunks one batch classifies, so the offsets stay small and a run of
// white space without tokens still advances: 8 KiB holds a batch of the longest
// plain tokens.
inline constexpr std::size_t batch_chunks = 128;

// Flattening writes a chunk's ends flatten_step at a time, up to
// flatten_step - 1 past the last of 32 at most, and the groups of the last
// conversion read up to plain_run_slack past the ends found.
inline constexpr std::size_t ends_room = plain_run_batch + chunk_bytes;

// What the first stage found in one batch of chunks from its base.
struct Batch {
  // The offset from the base of the white space after each token, in
  // order, from ends[1]; ends[0] is that of the token before them, or of
  // white space before the first, no lower than -long_reach - 1.
  std::array<std::int32_t, ends_room + 1> ends;
  std::size_t count;             // tokens found
  std::size_t chunks;            // chunks classified
  bool stopped;                  // whether the last chunk holds a stop
  std::uint64_t carry;           // 1 if the last byte classified is in a token
  std::int64_t line_feeds;       // in the chunks before the last
  std::uint64_t last_line_feeds; // the last chunk's line feeds
};

// The ends flatten writes at once: a chunk holds at most 32, each a white
// space byte after a token byte. 8 a step, as simdjson's flatten_bits: a
// chunk of random or dense values holds about 6 to 9 tokens, so wider steps
// mostly write ends that are not there.
inline constexpr std::size_t flatten_step = 8;

// Every function here is a template over Ops, even where it does not use it, so
// that each target gets its own copy and none is compiled for another target's
// instructions.

// Writes the offset + position of each set bit of `bits` to out, lowest
// first, and returns how many. An Ops may bring its own flatten, with this
// contract, writing at most 15 past the last (ends_room has room for it). It
// writes flatten_step at a time whether or not there are that many (offset + 64
// past the last bit): a fixed number of tzcnt/blsr steps without a branch on
// each bit, as simdjson's flatten_bits.
template <class Ops>
std::size_t flatten(std::uint64_t bits, std::int32_t offset,
                    std::int32_t *out) {
  const auto count = static_cast<std::size_t>(std::popcount(bits));
  std::size_t written = 0;
  do {
    for (std::size_t i = written; i < written + flatten_step; ++i) {
      out[i] = offset + Ops::trailing_zeros(bits);
      bits &= bits - 1;
    }
    written += flatten_step;
  } while (written < count);
  return count;
}

// The white space right after each token of the chunk at p, up to the first
// byte that cannot be part of a plain token: bit i is set where byte i ends
// one. `carry` is 1 where the byte before p is in a token. A sign is plain
// only opening a token, with a digit after it; p[chunk_bytes] is read for
// the digit after a sign at the chunk's last byte. Sets `stops` to the
// bytes that cannot be part of a plain token.
template <class Ops>
std::uint64_t token_ends(const char *p, const Chunk_Masks &masks,
                         std::uint64_t carry, std::uint64_t &stops) {
  const std::uint64_t in_tokens = ~masks.spaces;
  const std::uint64_t after_token = in_tokens << 1 | carry;
  const std::uint64_t starts = in_tokens & ~after_token;
  const std::uint64_t digit_after =
      masks.digits >> 1 | std::uint64_t{is_digit(p[chunk_bytes])}
                              << (chunk_bytes - 1);
  const std::uint64_t stray_signs = masks.signs & ~(starts & digit_after);
  stops = ~(masks.digits | masks.spaces | masks.signs) | stray_signs;
  // The bits below the lowest stop; all of them when there is none.
  const std::uint64_t before_stop = (stops & (0 - stops)) - 1;
  return masks.spaces & after_token & before_stop;
}

// The first stage: classifies chunks from base on into batch, until one
// holds a stop, `want` tokens are found or batch_chunks are classified.
// `carry` is 1 where the byte before base is in a token. Needs the reads of
// token_ends up to the first stop.
template <class Ops>
void find_tokens(const char *base, std::uint64_t carry, std::size_t want,
                 Batch &batch) {
  std::size_t count = 0;
  std::int64_t line_feeds = 0;
  std::size_t chunk = 0;
  while (true) {
    const char *const p = base + chunk * chunk_bytes;
    const Chunk_Masks masks = Ops::classify(p);
    std::uint64_t stops = 0;
    const std::uint64_t ends = token_ends<Ops>(p, masks, carry, stops);
    const auto offset = static_cast<std::int32_t>(chunk * chunk_bytes);
    std::int32_t *const out = batch.ends.data() + 1 + count;
    if constexpr (requires { Ops::flatten(ends, offset, out); }) {
      count += Ops::flatten(ends, offset, out);
    } else {
      count += flatten<Ops>(ends, offset, out);
    }
    carry = ~masks.spaces >> (chunk_bytes - 1);
    ++chunk;
    if (stops != 0 || count >= want || chunk == batch_chunks) {
      batch.count = count;
      batch.chunks = chunk;
      batch.stopped = stops != 0;
      batch.carry = carry;
      batch.line_feeds = line_feeds;
      batch.last_line_feeds = masks.line_feeds;
      return;
    }
    line_feeds += std::popcount(masks.line_feeds);
  }
}

// The 8 bytes from p as a number, p[0] in the low byte whatever the
// processor's byte order: one load where that is little-endian.
template <class Ops> std::uint64_t little_endian_word(const char *p) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, p, sizeof word);
  } else {
    for (int i = 0; i < 8; ++i) {
      word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
  }
  return word;
}

// The first byte at or before `from`, walking back, that is not a zero. It
// looks at the 8 bytes up to `from` at once, with no branch on how many are
// zeros, and loops only past a run of 8.
template <class Ops> const char *last_nonzero_before(const char *from) {
  while (true) {
    // Byte `from` in the top bits, as zero where it is a '0'.
    const std::uint64_t word =
        little_endian_word<Ops>(from - 7) ^ 0x3030303030303030U;
    const int zeros = std::countl_zero(word) / 8;
    if (zeros < 8) {
      return from - zeros;
    }
    from -= 8;
  }
}

// The number the 8 digits from p write, 8 lanes of a 64-bit word at once
// (Lemire's parse_eight_digits_unrolled).
template <class Ops> std::uint64_t eight_digits(const char *p) {
  std::uint64_t digits = little_endian_word<Ops>(p) - 0x3030303030303030U;
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t pairs = 0x000000FF000000FFU;
  return ((digits & pairs) * (100 + (std::uint64_t{1000000} << 32)) +
          (digits >> 16 & pairs) * (1 + (std::uint64_t{10000} << 32))) >>
         32;
}

// A 32-bit value has at most this many digits that are not leading zeros.
inline constexpr int value_digits = 10;

// The value of a token too long for a lane that ends at `end`, its last
// lane_bytes bytes being digits, into `value`; 0 where the digits before its
// last value_digits are not all zeros or the value is out of range, and 1
// otherwise. The byte before the token's first is white space or the
// block's margin, which stops the walk over the zeros. The tests are
// combined as numbers, not by && and ||, which compilers make into branches
// on the value.
template <class Ops> unsigned read_long_token(const char *end, Value &value) {
  const char *const before = last_nonzero_before<Ops>(end - value_digits - 1);
  const std::uint64_t magnitude =
      std::uint64_t{static_cast<unsigned char>(end[-10] - '0')} * 1000000000U +
      std::uint64_t{static_cast<unsigned char>(end[-9] - '0')} * 100000000U +
      eight_digits<Ops>(end - 8);
  const auto minus = static_cast<std::uint64_t>(is_minus(*before));
  value = signed_value(magnitude, minus);
  return static_cast<unsigned>(!is_digit(*before)) &
         static_cast<unsigned>(magnitude <= largest_positive + minus);
}

// Reads again those tokens of one group that Ops::convert_lanes<true> refused
// (bit k of `refused` for the token ending at ends[k]) only for being too long:
// a token of any length, a hundred leading zeros say, costs about what its
// bytes do instead of ending the run. Writes their values into out and returns
// the bits of the tokens still refused. Each refused token's bytes lie after
// ends[k - 1] (clamped as Batch::ends is, never below its true value) and at or
// after `start`, the run's start, which has 8 readable bytes before it and
// lane_bytes after it, not all of them zeros.
template <class Ops>
unsigned convert_long_tokens(const char *start, const char *base,
                             const std::int32_t *ends, unsigned refused,
                             Value *out) {
  unsigned taken = 0;
  for (unsigned bits = refused; bits != 0; bits &= bits - 1) {
    const int k = std::countr_zero(bits);
    const char *const end = base + ends[k];
    const unsigned too_long =
        static_cast<unsigned>(ends[k] - ends[k - 1] > lane_bytes) &
        static_cast<unsigned>(is_digit(end[-lane_bytes]));
    Value value = 0;
    const unsigned take =
        read_long_token<Ops>(too_long != 0 ? end : start + lane_bytes, value) &
        too_long;
    const std::uint32_t keep = take - 1; // all ones where out[k] stays
    out[k] = static_cast<Value>((static_cast<std::uint32_t>(out[k]) & keep) |
                                (static_cast<std::uint32_t>(value) & ~keep));
    taken |= take << k;
  }
  return refused & ~taken;
}

// The second stage: converts the first `count` tokens of batch into out,
// as far as the first it refuses; how many it converted. Writes whole
// groups, up to Ops::group_tokens - 1 values past the last. Once a group needs
// the long conversion (`long_tokens`), the groups after it take it first:
// in a file of zero-padded values, nearly every group has a long token.
template <class Ops>
std::size_t convert_tokens(const char *start, const char *base, Batch &batch,
                           std::size_t count, Value *out, bool &long_tokens) {
  constexpr std::size_t group_tokens = Ops::group_tokens;
  std::int32_t *const ends = batch.ends.data() + 1;
  // The last group's lanes past the ends found load the bytes before base,
  // which are readable; their values are not used.
  for (std::size_t i = batch.count; i < batch.count + group_tokens - 1; ++i) {
    ends[i] = 0;
  }
  for (std::size_t i = 0; i < count; i += group_tokens) {
    const std::size_t lanes = std::min(group_tokens, count - i);
    const unsigned group = (1U << lanes) - 1U;
    unsigned refused =
        (long_tokens
             ? Ops::template convert_lanes<true>(base, ends + i, out + i)
             : Ops::template convert_lanes<false>(base, ends + i, out + i)) &
        group;
    if (refused != 0 && !long_tokens) {
      refused =
          Ops::template convert_lanes<true>(base, ends + i, out + i) & group;
      long_tokens = true;
    }
    if (refused != 0) {
      refused =
          convert_long_tokens<Ops>(start, base, ends + i, refused, out + i);
    }
    if (refused != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(refused));
    }
  }
  return count;
}

// The line feeds in [base, base + end) of a batch, `end` lying in one of its
// chunks. Classifies the chunks again when `end` is not in the last one, which
// happens only where a token was refused or white space after a run's last
// token crosses a chunk.
template <class Ops>
std::int64_t line_feeds_before(const char *base, const Batch &batch,
                               std::int32_t end) {
  const auto offset = static_cast<std::size_t>(end);
  const std::size_t chunk = offset / chunk_bytes;
  const std::uint64_t below = (std::uint64_t{1} << (offset % chunk_bytes)) - 1;
  if (chunk + 1 == batch.chunks) {
    return batch.line_feeds + std::popcount(batch.last_line_feeds & below);
  }
  std::int64_t line_feeds = 0;
  for (std::size_t i = 0; i < chunk; ++i) {
    line_feeds +=
        std::popcount(Ops::classify(base + i * chunk_bytes).line_feeds);
  }
  return line_feeds +
         std::popcount(Ops::classify(base + chunk * chunk_bytes).line_feeds &
                       below);
}

// The run reader over Ops: batch after batch, until one stops or refuses a
// token, or `most` are read. A batch that found more tokens than it wanted
// starts the next one again at its last token's end.
template <class Ops>
Plain_Run read_run(const char *p, Value *out, std::size_t most) {
  Plain_Run run;
  run.end = p;
  const char *base = p;
  std::uint64_t carry = 0;          // the byte before p is white space
  std::int64_t base_line_feeds = 0; // in [p, base)
  Batch batch;
  bool long_tokens = false;
  while (run.values < most) {
    const std::size_t want = std::min(most - run.values, plain_run_batch);
    // The byte before p is white space, and so is a run's end.
    const char *const before = run.values == 0 ? p - 1 : run.end;
    batch.ends[0] = static_cast<std::int32_t>(std::max<std::ptrdiff_t>(
        before - base, -std::ptrdiff_t{long_reach} - 1));
    find_tokens<Ops>(base, carry, want, batch);
    const std::size_t found = std::min(batch.count, want);
    const std::size_t taken = convert_tokens<Ops>(
        p, base, batch, found, out + run.values, long_tokens);
    if (taken != 0) {
      const std::int32_t end = batch.ends[taken];
      run.end = base + end;
      run.line_feeds =
          base_line_feeds + line_feeds_before<Ops>(base, batch, end);
      run.values += taken;
    }
    if (taken < found) {
      break;
    }
    if (found == want) {
      base = run.end;
      carry = 0; // base is white space, which no token ends at
      base_line_feeds = run.line_feeds;
    } else if (batch.stopped) {
      break;
    } else {
      base += batch.chunks * chunk_bytes;
      carry = batch.carry;
      base_line_feeds +=
          batch.line_feeds + std::popcount(batch.last_line_feeds);
    }
  }
  return run;
}

// The run reader named `name` over Ops: what a target's file exports, as
// its TARGET_run_reader (plain_run.h).
template <Run_Ops Ops> constexpr Plain_Run_Reader reader(const char *name) {
  return {name, Ops::needs, &read_run<Ops>};
}

} // namespace gap::detail::plain_run

#endif
