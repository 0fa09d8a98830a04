#include "console/keyboard.h"

namespace norva {

uint8_t ReadKeyNoEcho(Norva& n) { return n.host.ReadKey(); }

uint8_t ReadKeyEcho(Norva& n) {
  uint8_t k = n.host.ReadKey();
  if (k >= 0x20) {
    VideoBuffer& v = n.host.Video();
    int at = v.cursorRow * kScreenCols + v.cursorCol;
    if (at >= 0 && at < kScreenCells) v.cells[at].ch = k;
    if (v.cursorCol < kScreenCols - 1) ++v.cursorCol;
  }
  return k;
}

WholeKey ReadWholeKey(Norva& n, KeyEcho echo, KeyFlush flush) {
  if (flush == KeyFlush::kFlush) n.host.FlushKeys();
  const uint8_t k = echo == KeyEcho::kEcho ? ReadKeyEcho(n) : ReadKeyNoEcho(n);
  if (k != key::kExtended) return {false, k};
  return {true, ReadKeyNoEcho(n)};
}

void WaitForAnyKey(Norva& n) { ReadWholeKey(n); }

}  // namespace norva
