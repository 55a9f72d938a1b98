// The run reader written once over an Ops type, which each target's file
// instantiates inside its own target region. Ops provides:
//
//   static Window_Masks classify(const char *p);
//     the masks of the plain_run_window bytes from p;
//   static unsigned convert(const char *p, const Lane_Group &group,
//                           Value *out);
//     the values of the group's tokens into out[0, run_lanes), and a bit
//     set for each of them it refuses: out of range, or too long for its
//     lane.
//
// This header includes nothing: its includers include every library header
// (<algorithm>, <array>, <bit>, <cstdint>, plain_run.h) before their target
// region, so that no vector instruction reaches an inline library function.
#ifndef GAPFIND_READ_PLAIN_RUN_LOOP_H
#define GAPFIND_READ_PLAIN_RUN_LOOP_H

namespace gap::detail::plain_run {

// Bit i of each mask stands for byte i of the window.
struct Window_Masks {
  std::uint64_t digits;
  std::uint64_t spaces;
  std::uint64_t signs; // plus and minus
  std::uint64_t minus;
  std::uint64_t line_feeds;
};

// A conversion lane holds 16 bytes ending at a token's last digit and must
// hold the byte before its digits too, so a token of up to 15 digits (with
// leading zeros) is read whole.
inline constexpr int lane_bytes = 16;

// Tokens converted by one call of Ops::convert.
inline constexpr std::size_t run_lanes = 4;

// The tokens of one call of Ops::convert: for each lane the offset in the
// window of the white space after its token. Ops::convert finds the digits
// and the sign itself, from the 16 bytes before that offset.
struct Lane_Group {
  std::array<int, run_lanes> ends;
};

// Every function here is a template over Ops, even where it does not use
// it, so that each target's copy is its own and none is compiled for
// another target.

// The white space right after each token of the window, up to the first
// byte that cannot be part of a plain token: bit i is set where byte i ends
// one. A sign is plain only opening a token, with a digit after it.
template <class Ops> std::uint64_t token_ends(const Window_Masks &masks) {
  const std::uint64_t in_tokens = ~masks.spaces;
  const std::uint64_t starts = in_tokens & ~(in_tokens << 1);
  const std::uint64_t stray_signs =
      masks.signs & ~(starts & (masks.digits >> 1));
  const std::uint64_t stops =
      ~(masks.digits | masks.spaces | masks.signs) | stray_signs;
  // The bits below the lowest stop; all of them when there is none.
  const std::uint64_t before_stop = (stops & (0 - stops)) - 1;
  return masks.spaces & (in_tokens << 1) & before_stop;
}

// Takes the next run_lanes tokens off `ends` into a group. Once the tokens
// run out, a lane's offset is 64, which still loads bytes of the window;
// its value is not used.
template <class Ops> Lane_Group take_group(std::uint64_t &ends) {
  Lane_Group group{};
  for (std::size_t lane = 0; lane < run_lanes; ++lane) {
    group.ends[lane] = std::countr_zero(ends);
    ends &= ends - 1;
  }
  return group;
}

// Reads the tokens of the window at run.end into out, as Plain_Run_Function
// says, and moves run past them; how many it read, 0 if none was plain.
template <class Ops>
std::size_t read_window(Plain_Run &run, Value *out, std::size_t most) {
  const char *const p = run.end;
  const Window_Masks masks = Ops::classify(p);
  std::uint64_t ends = token_ends<Ops>(masks);
  const std::size_t total =
      std::min(static_cast<std::size_t>(std::popcount(ends)), most);
  std::size_t count = 0;
  int end = 0;
  // The window's end comes from the masks alone, not from the values: the
  // next window waits on it, and a refused lane, which would move it back,
  // is rare enough to take a branch.
  while (count < total) {
    const Lane_Group group = take_group<Ops>(ends);
    const std::size_t lanes = std::min(run_lanes, total - count);
    const unsigned refused =
        Ops::convert(p, group, out + count) & ((1U << lanes) - 1U);
    if (refused != 0) {
      const auto taken = static_cast<std::size_t>(std::countr_zero(refused));
      end = taken != 0 ? group.ends[taken - 1] : end;
      count += taken;
      break;
    }
    end = group.ends[lanes - 1];
    count += lanes;
  }
  if (count == 0) {
    return 0;
  }
  run.line_feeds +=
      std::popcount(masks.line_feeds & ((std::uint64_t{1} << end) - 1));
  run.end = p + end;
  run.values += count;
  return count;
}

// The run reader over Ops: window after window, until one reads nothing.
template <class Ops>
Plain_Run read_run(const char *p, Value *out, std::size_t most) {
  Plain_Run run;
  run.end = p;
  while (run.values < most &&
         read_window<Ops>(run, out + run.values, most - run.values) != 0) {
  }
  return run;
}

} // namespace gap::detail::plain_run

#endif
