// The pieces every command line of the program reads alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// One option's value: "--name=value", or "--name" followed by the value as
// the next word (*i is then moved onto it). kAbsent: args[*i] is not this
// option, nothing changes. kMissing: "--name" is the last word; *value is
// empty.
enum class OptionValue { kAbsent, kFound, kMissing };
OptionValue ReadOptionValue(const std::vector<std::string>& args, size_t* i, std::string_view name,
                            std::string* value);

// The one FOLDER word of a command line, taken into *folder (empty until
// then). The reason it is refused, or "" when it was taken.
std::string TakeFolderWord(const std::string& word, std::string* folder);

}  // namespace norva
