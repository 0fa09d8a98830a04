// The real machine's clock and identity.
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "host/host.h"

namespace norva {

int64_t SystemNow() { return static_cast<int64_t>(std::time(nullptr)); }

int64_t SystemLocalOffset(int64_t utc) {
  const auto t = static_cast<std::time_t>(utc);
  std::tm local{};
  // A time whose year cannot be represented makes this null, and the offset then falls back to 0,
  // that of UTC.
  if (localtime_r(&t, &local) == nullptr) return 0;
  // Seconds east of UTC at that instant, daylight saving included: 3600 for one hour ahead,
  // negative to the west.
  return static_cast<int64_t>(local.tm_gmtoff);
}

HostIdentity SystemIdentity() {
  HostIdentity id;
  std::ifstream machine("/etc/machine-id");
  if (machine) std::getline(machine, id.machineId);
  // Only what fits a line of norva.lck: printable ASCII without spaces.
  auto clean = [](std::string s) {
    std::string out;
    for (char c : s) {
      // Bytes from 80h up fail one test or the other, whether char is signed or not, so
      // "Jos\xC3\xA9 1" gives "Jos1".
      if (c > ' ' && c < 0x7F) out.push_back(c);
    }
    return out;
  };
  id.machineId = clean(id.machineId);
  struct utsname names;
  if (::uname(&names) == 0) id.hostName = clean(names.nodename);
  // The effective user's account entry wins; USER counts only without one.
  if (const struct passwd* user = ::getpwuid(::geteuid())) {
    id.userName = clean(user->pw_name);
  } else if (const char* name = std::getenv("USER")) {
    id.userName = clean(name);
  }
  id.processId = static_cast<int64_t>(::getpid());
  return id;
}

}  // namespace norva
