// make_help: builds help.txt and help.idx from the readable help sources.
//
//   make_help --txt OUT.txt --idx OUT.idx [--require LIST] SOURCE...
//
// Source format (plain ASCII text):
//   @topic N    starts topic N (0-999) and its first page
//   @page       starts the next page of the current topic; it gets the
//               topic number after the previous page's
//   @#...       a comment line, dropped
// Every other line is page text: at most 79 characters (trailing spaces
// are dropped first), printable ASCII only, not starting with "***" (the
// viewer's end-of-page mark). A page holds 1 to 20 lines; blank lines at
// the end of a page are dropped.
//
// Output: each page is its two flag bytes ('-' when a previous page of the
// topic exists, '+' when a next one does, a space otherwise), its lines with
// CR LF, and a "***" CR LF line. The index has one 7-byte entry per page in
// topic order: three ASCII digits, then the page's offset in help.txt as its
// high and low 16-bit halves, each little-endian.
//
// --require takes a comma-separated list of topic numbers and ranges
// FIRST-LAST/STEP; every one must have a page. Any fault is reported as
// file:line: message on stderr, nothing is written and the exit status is 1.
// After writing, the files are read back and every page is looked up the
// way the viewer does.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxLineChars = 79;
constexpr size_t kMaxPageLines = 20;
constexpr size_t kMaxTopic = 999;
constexpr size_t kMaxPages = 500;  // the viewer reads 3500 bytes of index
constexpr size_t kViewerPageBytes = 1700;

struct Page {
  unsigned number = 0;
  std::string where;  // file:line of its marker
  std::vector<std::string> lines;
  bool hasPrev = false;
  bool hasNext = false;
};

struct Builder {
  std::vector<Page> pages;
  std::vector<std::string> errors;

  void Error(const std::string& where, const std::string& message) {
    errors.push_back(where + ": " + message);
  }
};

std::string Where(const std::string& file, size_t line) {
  return file + ":" + std::to_string(line);
}

bool ParseNumber(const std::string& text, unsigned* value) {
  if (text.empty() || text.size() > 6) return false;
  unsigned v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  *value = v;
  return true;
}

void EndPage(Builder& b) {
  if (b.pages.empty()) return;
  Page& p = b.pages.back();
  while (!p.lines.empty() && p.lines.back().empty()) p.lines.pop_back();
  if (p.lines.empty()) b.Error(p.where, "page " + std::to_string(p.number) + " has no text");
  if (p.lines.size() > kMaxPageLines) {
    b.Error(p.where, "page " + std::to_string(p.number) + " has " + std::to_string(p.lines.size()) +
                         " lines (at most " + std::to_string(kMaxPageLines) + ")");
  }
}

void ReadSource(Builder& b, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    b.Error(file, "cannot be read");
    return;
  }
  std::string line;
  size_t lineNo = 0;
  bool inTopic = false;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string where = Where(file, lineNo);
    if (line.rfind("@#", 0) == 0) continue;
    if (line.rfind("@topic", 0) == 0) {
      EndPage(b);
      std::istringstream words(line.substr(6));
      std::string number;
      std::string extra;
      words >> number >> extra;
      unsigned topic = 0;
      if (!ParseNumber(number, &topic) || topic > kMaxTopic || !extra.empty()) {
        b.Error(where, "\"@topic\" needs one topic number from 0 to 999");
        inTopic = false;
        continue;
      }
      b.pages.push_back(Page{topic, where, {}, false, false});
      inTopic = true;
      continue;
    }
    if (line.rfind("@page", 0) == 0) {
      EndPage(b);
      if (!inTopic) {
        b.Error(where, "\"@page\" outside a topic");
        continue;
      }
      if (line.find_first_not_of(' ', 5) != std::string::npos) {
        b.Error(where, "\"@page\" takes nothing after it");
      }
      Page& prev = b.pages.back();
      if (prev.number >= kMaxTopic) {
        b.Error(where, "continuation page past topic 999");
        inTopic = false;
        continue;
      }
      prev.hasNext = true;
      b.pages.push_back(Page{prev.number + 1, where, {}, true, false});
      continue;
    }
    if (line.rfind('@', 0) == 0) {
      b.Error(where, "unknown directive (use @topic N, @page or @#)");
      continue;
    }
    size_t keep = line.find_last_not_of(' ');
    line.erase(keep == std::string::npos ? 0 : keep + 1);
    if (!inTopic) {
      if (!line.empty()) b.Error(where, "text before the first \"@topic\"");
      continue;
    }
    Page& p = b.pages.back();
    if (line.size() > kMaxLineChars) {
      b.Error(where, "line of " + std::to_string(line.size()) + " characters (at most " +
                         std::to_string(kMaxLineChars) + ")");
    }
    for (unsigned char c : line) {
      if (c < 0x20 || c > 0x7E) {
        b.Error(where, "character " + std::to_string(c) + " is not printable ASCII");
        break;
      }
    }
    if (line.rfind("***", 0) == 0)
      b.Error(where, "a line starting with \"***\" would end the page");
    p.lines.push_back(line);
  }
  EndPage(b);
}

// Topic numbers must be unique across all pages, continuation pages
// included: a second page of topic 210 is 211 and nothing else may be.
void CheckNumbers(Builder& b) {
  std::map<unsigned, const Page*> seen;
  for (const Page& p : b.pages) {
    auto [it, fresh] = seen.emplace(p.number, &p);
    if (!fresh) {
      b.Error(
          p.where,
          "topic number " + std::to_string(p.number) + " is already used at " + it->second->where +
              (p.hasPrev || it->second->hasPrev ? " (continuation pages take the following numbers)"
                                                : ""));
    }
  }
  if (b.pages.size() > kMaxPages) {
    b.Error("help", std::to_string(b.pages.size()) + " pages; the index holds at most " +
                        std::to_string(kMaxPages));
  }
}

bool ParseRequired(const std::string& list, std::vector<unsigned>* topics) {
  std::stringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    unsigned first = 0;
    unsigned last = 0;
    unsigned step = 1;
    size_t dash = item.find('-');
    if (dash == std::string::npos) {
      if (!ParseNumber(item, &first)) return false;
      last = first;
    } else {
      size_t slash = item.find('/', dash);
      if (!ParseNumber(item.substr(0, dash), &first)) return false;
      if (!ParseNumber(item.substr(dash + 1, slash == std::string::npos ? std::string::npos
                                                                        : slash - dash - 1),
                       &last)) {
        return false;
      }
      if (slash != std::string::npos && !ParseNumber(item.substr(slash + 1), &step)) return false;
      if (step == 0 || last < first) return false;
    }
    for (unsigned t = first; t <= last; t += step) topics->push_back(t);
  }
  return true;
}

void CheckRequired(Builder& b, const std::vector<unsigned>& required) {
  std::set<unsigned> have;
  for (const Page& p : b.pages) have.insert(p.number);
  std::string missing;
  for (unsigned t : required) {
    if (!have.count(t)) missing += (missing.empty() ? "" : ", ") + std::to_string(t);
  }
  if (!missing.empty()) b.Error("help", "required topics without a page: " + missing);
}

void Build(const std::vector<Page>& pages, std::string* txt, std::string* idx) {
  std::map<unsigned, const Page*> ordered;
  for (const Page& p : pages) ordered.emplace(p.number, &p);
  for (const auto& [number, p] : ordered) {
    uint32_t offset = static_cast<uint32_t>(txt->size());
    char key[4];
    std::snprintf(key, sizeof key, "%03u", number);
    idx->append(key, 3);
    const uint32_t halves[2] = {offset >> 16, offset & 0xFFFF};
    for (uint32_t h : halves) {
      idx->push_back(static_cast<char>(h & 0xFF));
      idx->push_back(static_cast<char>(h >> 8));
    }
    txt->push_back(p->hasPrev ? '-' : ' ');
    txt->push_back(p->hasNext ? '+' : ' ');
    for (const std::string& line : p->lines) *txt += line + "\r\n";
    *txt += "***\r\n";
  }
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

std::string ReadBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Looks every page up in the written files as the viewer will: first index
// entry with the key, the page's bytes, its end mark within what the viewer
// reads.
void Verify(Builder& b, const std::string& txtPath, const std::string& idxPath) {
  std::string txt = ReadBack(txtPath);
  std::string idx = ReadBack(idxPath);
  for (const Page& p : b.pages) {
    char key[4];
    std::snprintf(key, sizeof key, "%03u", p.number);
    size_t at = 0;
    while (at + 7 <= idx.size() && idx.compare(at, 3, key) != 0) at += 7;
    if (at + 7 > idx.size() || at + 7 > kMaxPages * 7) {
      b.Error(idxPath, std::string("topic ") + key + " not found on reading back");
      continue;
    }
    auto byte = [&](size_t i) {
      return static_cast<uint32_t>(static_cast<unsigned char>(idx[at + i]));
    };
    uint32_t offset = ((byte(3) | byte(4) << 8) << 16) | (byte(5) | byte(6) << 8);
    std::string page = txt.substr(offset < txt.size() ? offset : txt.size(), kViewerPageBytes);
    std::string expect(1, p.hasPrev ? '-' : ' ');
    expect += p.hasNext ? '+' : ' ';
    for (const std::string& line : p.lines) expect += line + "\r\n";
    expect += "***\r\n";
    if (page.compare(0, expect.size(), expect) != 0) {
      b.Error(txtPath, std::string("page ") + key + " does not read back as written");
    }
  }
}

int Usage() {
  std::cerr << "usage: make_help --txt OUT.txt --idx OUT.idx [--require LIST] SOURCE...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string txtPath;
  std::string idxPath;
  std::vector<unsigned> required;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--txt" || arg == "--idx" || arg == "--require") && i + 1 < argc) {
      std::string value = argv[++i];
      if (arg == "--txt") txtPath = value;
      if (arg == "--idx") idxPath = value;
      if (arg == "--require" && !ParseRequired(value, &required)) {
        std::cerr << "make_help: bad --require list \"" << value << "\"\n";
        return 2;
      }
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      sources.push_back(arg);
    }
  }
  if (txtPath.empty() || idxPath.empty() || sources.empty()) return Usage();

  Builder b;
  for (const std::string& s : sources) ReadSource(b, s);
  CheckNumbers(b);
  CheckRequired(b, required);
  if (b.errors.empty()) {
    std::string txt;
    std::string idx;
    Build(b.pages, &txt, &idx);
    if (!WriteFile(txtPath, txt) || !WriteFile(idxPath, idx)) {
      std::cerr << "make_help: cannot write " << txtPath << " / " << idxPath << "\n";
      return 1;
    }
    Verify(b, txtPath, idxPath);
  }
  for (const std::string& e : b.errors) std::cerr << e << "\n";
  if (!b.errors.empty()) {
    std::cerr << "make_help: help files not built (" << b.errors.size() << " problem"
              << (b.errors.size() == 1 ? "" : "s") << ")\n";
    std::remove(txtPath.c_str());
    std::remove(idxPath.c_str());
    return 1;
  }
  return 0;
}
