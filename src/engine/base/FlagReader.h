#pragma once

#include <string>
#include <vector>

namespace hl {

// Walks a command line one flag at a time; a flag's value is the argument after it. Used as
//   for (FlagReader flags(args, error); flags.next();) { if (flags.flag() == "--x") ... }
class FlagReader {
  public:
    FlagReader(const std::vector<std::string>& args, std::string& error)
        : args_(args), error_(error) {}

    // Moves to the next flag; false past the last one.
    bool next();
    [[nodiscard]] const std::string& flag() const { return args_[at_]; }
    // Takes the flag's value into `out`; without one it sets the error "<flag> 需要一个值".
    bool value(std::string& out);
    // Steps over the flag's value, if it has one (a flag another reader takes).
    void skipValue();

  private:
    const std::vector<std::string>& args_;
    std::string& error_;
    std::size_t at_ = 0;
    bool started_ = false;
};

}  // namespace hl
