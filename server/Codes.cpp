/*
 * Composes and checks code strings. A batch name wraps a random middle, so drawCode and batchOf
 * mirror each other: batch "ABCD" gives "AB", eight drawn characters and "CD", from which batchOf
 * reads "ABCD" again.
 */
#include "server/Codes.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace hl::server {
namespace {

constexpr const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

bool alnum(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

bool validBatch(const std::string& batch) {
    return batch.size() == 4 && alnum(batch);
}

std::string batchOf(const std::string& code) {
    if (code.size() < 4) return "";
    return code.substr(0, 2) + code.substr(code.size() - 2);
}

std::string drawCode(const std::string& batch) {
    static const bool ready = sodium_init() >= 0;  // once; safe from any thread
    (void)ready;
    std::string code = batch.substr(0, 2);
    // sizeof counts the terminating zero, so the - 1 keeps the index within the 32 letters and
    // digits.
    for (int i = 0; i < 8; ++i)
        code += kAlphabet[randombytes_uniform(sizeof(kAlphabet) - 1)];
    return code + batch.substr(2, 2);
}

bool plausibleCode(const std::string& code) {
    return code.size() >= 4 && code.size() <= 64 && alnum(code);
}

}  // namespace hl::server
