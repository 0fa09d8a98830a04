// norva: the program on the terminal it is started in, in the current
// directory. The command line is not read.
#include <cstdio>

#include "app/app.h"
#include "host/terminal_host.h"

int main() {
  norva::TerminalHost host;
  if (!host.Started()) {
    std::fprintf(stderr, "norva: %s\n", host.Error().c_str());
    return 1;
  }
  int code = 0;
  try {
    code = norva::RunNorva(host);
  } catch (const norva::RunInterrupted& ended) {
    // The screens have saved what they keep; the host's destruction puts
    // the terminal back.
    return 128 + ended.signal;
  }
  host.Finish();
  return code;
}
