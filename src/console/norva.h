// The run state: one Norva object owns the host, the display configuration,
// the date fields, the screen save slots, the print line, the current bank
// and the tables that live for a whole run. It is passed by reference to
// every screen; there are no globals.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "console/dates.h"
#include "host/host.h"

namespace norva {

// norva.cfg, 25 bytes, as it lies in the file.
struct ConfigRecord {
  char colourFlag = 'N';  // 'Y' colour set in use, 'N' otherwise
  uint8_t normalAttr = 0x07;
  uint8_t menuAttr = 0x07;
  uint8_t entryAttr = 0x07;
  uint8_t boxAttr = 0x70;
  uint8_t reserved[20] = {};  // kept as read
};
static_assert(sizeof(ConfigRecord) == 25);

constexpr ConfigRecord kColourOff{'N', 0x07, 0x07, 0x07, 0x70, {}};
constexpr ConfigRecord kColourOn{'Y', 0x1E, 0x2F, 0x20, 0x4F, {}};

// Today's date as read once at start-up.
struct DateFields {
  char display[8] = {' ', ' ', '/', ' ', ' ', '/', ' ', ' '};  // mm/dd/yy
  char compact[6] = {'0', '0', '0', '0', '0', '0'};            // mmddyy
};

// The shared 80-character print line, followed in memory by LF CR so that
// sending it means sending 82 bytes.
struct PrintLineBuffer {
  char text[80] = {};
  char lineEnd[2] = {'\n', '\r'};
};
static_assert(sizeof(PrintLineBuffer) == 82);

// Run-long tables, one per type: a module keeps its state here under its
// own type, so that this layer needs to know none of them. Get creates the
// table (value-initialised) on first use; Find answers nullptr until then;
// Release drops one, Clear all. A table's address stays the same until it
// is released.
class RunTables {
 public:
  template <class T>
  T& Get() {
    std::shared_ptr<void>& slot = slots_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  template <class T>
  T* Find() {
    auto it = slots_.find(std::type_index(typeid(T)));
    return it == slots_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // Keeps `table` as the table of type T, replacing any earlier one.
  template <class T>
  T& Put(std::shared_ptr<T> table) {
    T& kept = *table;
    slots_[std::type_index(typeid(T))] = std::move(table);
    return kept;
  }
  template <class T>
  void Release() {
    slots_.erase(std::type_index(typeid(T)));
  }
  void Clear() { slots_.clear(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

struct Norva {
  explicit Norva(Host& h) : host(h) {}
  Norva(const Norva&) = delete;
  Norva& operator=(const Norva&) = delete;

  Host& host;
  ConfigRecord config = kColourOff;
  DateFields dates;
  // Two-digit years below it are 20yy, the others 19yy (console/dates.h).
  int centuryPivot = kDefaultCenturyPivot;

  // Screen save slots (SaveScreen / RestoreScreen): two full copies and the
  // number in use, 0 to 2.
  std::array<std::array<Cell, kScreenCells>, 2> saveSlots{};
  int saveLevel = 0;

  PrintLineBuffer printLine;

  // The bank being processed, '1' to '9', and its 30-character name.
  char currentBank = '1';
  char currentBankName[30] = {};
  // Set when bank.fil had to be made at start-up; cleared by the bank menu.
  bool firstRunNote = false;

  // Tables that, once loaded, live for the rest of the run, each kept by
  // the module that owns its type (see RunTables).
  RunTables tables;
};

}  // namespace norva
