// Prints each form of line the programs can write to standard error, one a
// line, as gap::message_forms gives them: what the manual's list of
// messages is held against.
#include <cstdio>
#include <string>

#include "gap/text/diagnostic.h"

int main() {
  for (const std::string &form : gap::message_forms()) {
    std::printf("%s\n", form.c_str());
  }
  return 0;
}
