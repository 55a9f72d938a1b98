#include "gap/text/diagnostic.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "gap/text/quoting.h"

namespace gap {
namespace {

// The parts of a value file's message as this run found them.
struct Found_Parts {
  const Error &error;
  std::string_view file_name;

  [[nodiscard]] std::string file() const { return quote_name(file_name); }
  [[nodiscard]] std::string line() const { return std::to_string(error.line); }
  [[nodiscard]] std::string token() const {
    return quote(error.token, error.token_truncated);
  }
  [[nodiscard]] std::string count() const {
    return std::to_string(error.expected);
  }
  [[nodiscard]] std::string found() const {
    return std::to_string(error.found);
  }
  [[nodiscard]] std::string reason() const {
    if (error.os_error == memory_backed_folder) {
      return "TMPDIR (else /tmp) is held in memory, and /var/tmp is no "
             "folder on disk";
    }
    return std::strerror(error.os_error);
  }
};

// The same parts as the list of message forms names them.
struct Form_Parts {
  [[nodiscard]] static std::string file() { return "FILE"; }
  [[nodiscard]] static std::string line() { return "LINE"; }
  [[nodiscard]] static std::string token() { return "'TEXT'"; }
  [[nodiscard]] static std::string count() { return "N"; }
  [[nodiscard]] static std::string found() { return "M"; }
  [[nodiscard]] static std::string reason() { return "REASON"; }
};

// The message for `error`, its parts written as `parts` renders them; empty for
// Fault::none or a value that names no Fault.
template <class Parts>
std::string fault_text(const Error &error, const Parts &parts) {
  const auto at_file = [&parts] { return parts.file() + ": "; };
  const auto at_token = [&parts] {
    return parts.file() + ':' + parts.line() + ": ";
  };
  switch (error.fault) {
  case Fault::none:
    return {};
  case Fault::cannot_open:
    return at_file() + "cannot open: " + parts.reason();
  case Fault::read_failed:
    return at_file() + "read error: " + parts.reason();
  case Fault::utf16_text:
    return at_file() + "UTF-16 text; save it as UTF-8";
  case Fault::no_count:
    return at_file() + "missing count";
  case Fault::count_not_integer:
    return at_token() + "count " + parts.token() + " is not an integer";
  case Fault::count_out_of_range:
    return at_token() + "count " + parts.token() + " is out of range";
  case Fault::count_too_small:
    return at_token() + "count " + parts.token() + " is less than 2";
  case Fault::value_not_integer:
    return at_token() + parts.token() + " is not an integer";
  case Fault::value_out_of_range:
    return at_token() + parts.token() + " is out of range";
  case Fault::too_few_values:
    return at_file() + "expected " + parts.count() + " values, found " +
           parts.found();
  case Fault::out_of_memory:
    // A count of 0: memory ran out before there was one, so no count of
    // values is to blame.
    if (error.expected == 0) {
      return at_file() + "out of memory";
    }
    return at_file() + "out of memory for " + parts.count() + " values";
  case Fault::no_temporary_file:
    return at_file() + "out of memory for " + parts.count() +
           " values, and no temporary file: " + parts.reason();
  }
  return {};
}

// The fixed words of a run's fault, and whether ": " and the system's reason
// follow them.
struct Run_Words {
  std::string_view words;
  bool system_reason = false;
};

// Empty words for a value that names no Run_Fault.
Run_Words run_words(Run_Fault fault) {
  switch (fault) {
  case Run_Fault::out_of_memory:
    return {"out of memory"};
  case Run_Fault::write_failed:
    return {"write error", true};
  case Run_Fault::no_name:
    return {"no file name on standard input"};
  case Run_Fault::name_too_long:
    return {"file name on standard input is too long"};
  case Run_Fault::name_read_failed:
    return {"read error", true};
  }
  return {};
}

// Every value of the underlying type of the enumeration `Kind`, as a `Kind`: so
// every kind a switch above has words for is listed, whatever kinds are added.
template <class Kind, class Visit> void for_each_value(Visit visit) {
  using Underlying = std::underlying_type_t<Kind>;
  for (unsigned value = 0; value <= std::numeric_limits<Underlying>::max();
       ++value) {
    visit(static_cast<Kind>(value));
  }
}

} // namespace

std::string describe(const Error &error, std::string_view file_name) {
  return fault_text(error, Found_Parts{error, file_name});
}

std::string_view run_fault_words(Run_Fault fault) {
  return run_words(fault).words;
}

std::string describe(Run_Fault fault, int os_error) {
  const Run_Words words = run_words(fault);
  std::string text(words.words);
  if (words.system_reason) {
    text += ": ";
    text += std::strerror(os_error);
  }
  return text;
}

std::vector<std::string> message_forms() {
  std::vector<std::string> forms = {std::string(usage_line)};
  const auto add = [&forms](const std::string &reason) {
    const std::string form = "PROGRAM: " + reason;
    if (!reason.empty() &&
        std::find(forms.begin(), forms.end(), form) == forms.end()) {
      forms.push_back(form);
    }
  };
  for_each_value<Fault>([&add](Fault fault) {
    // A count of 0 and one of some values, for the kinds whose words depend
    // on whether a count was read.
    for (const std::int64_t expected : {1, 0}) {
      Error error;
      error.fault = fault;
      error.line = 1;
      error.expected = expected;
      add(fault_text(error, Form_Parts{}));
    }
  });
  for_each_value<Run_Fault>([&add](Run_Fault fault) {
    const Run_Words words = run_words(fault);
    std::string reason(words.words);
    if (words.system_reason) {
      reason += ": REASON";
    }
    add(reason);
  });
  return forms;
}

} // namespace gap
