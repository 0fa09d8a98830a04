// norva: the program on the terminal it is started in, in the current
// directory. The command line is not read.
#include <cstdio>

#include "host/terminal_host.h"
#include "app/app.h"

int main() {
  norva::TerminalHost host;
  if (!host.Started()) {
    std::fprintf(stderr, "norva: %s\n", host.Error().c_str());
    return 1;
  }
  int code = norva::RunNorva(host);
  host.Finish();
  return code;
}
