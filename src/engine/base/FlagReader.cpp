/*
 * Walks the arguments with one index that next(), value() and skipValue() share.
 */
#include "engine/base/FlagReader.h"

namespace hl {

bool FlagReader::next() {
    // The first call must stay on argument 0.
    if (started_) ++at_;
    started_ = true;
    return at_ < args_.size();
}

bool FlagReader::value(std::string& out) {
    if (at_ + 1 >= args_.size()) {
        error_ = flag() + " 需要一个值";
        return false;
    }
    out = args_[++at_];
    return true;
}

void FlagReader::skipValue() {
    if (at_ + 1 < args_.size()) ++at_;
}

}  // namespace hl
