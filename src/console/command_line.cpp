/*
 * Picks an option's value and the single folder word out of a command line, and hands any refusal
 * back to the caller as a result or a text.
 */
#include "console/command_line.h"

namespace norva {

OptionValue ReadOptionValue(const std::vector<std::string>& args, size_t* i, std::string_view name,
                            std::string* value) {
  const std::string_view arg = args[*i];
  // The '=' must follow the name at once, so "--banks=3" is not taken for "--bank".
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    *value = std::string(arg.substr(name.size() + 1));
    return OptionValue::kFound;
  }
  if (arg != name) return OptionValue::kAbsent;
  if (*i + 1 >= args.size()) {
    value->clear();
    return OptionValue::kMissing;
  }
  *value = args[++*i];
  return OptionValue::kFound;
}

std::string TakeFolderWord(const std::string& word, std::string* folder) {
  if (!folder->empty()) return "more than one folder given";
  if (word.empty()) return "the folder name is empty";
  *folder = word;
  return {};
}

}  // namespace norva
